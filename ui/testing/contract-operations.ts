// The operations of the bridge contract as a value, for the test that holds them against what the
// host offers (tests/integration/bridge-contract.test.ts). The type check keeps this list equal
// to the contract's names: a name missing here, or one the contract lacks, fails it.
import type { OperationName } from '@/lib/bridge-contract';

const CONTRACT_OPERATIONS = {
  'plugin:sql|load': true,
  'plugin:sql|execute': true,
  'plugin:sql|select': true,
  'plugin:sql|batch': true,
  'plugin:sql|close': true,
  'plugin:window|maximize': true,
  'plugin:window|minimize': true,
  'plugin:window|is_maximized': true,
  'plugin:window|set_size': true,
  'plugin:window|center': true,
  'plugin:window|close': true,
  'plugin:print|set_paper_size': true,
  'plugin:print|print_page': true,
  'plugin:print|save_pdf': true,
  'plugin:opener|open_url': true,
  'plugin:dialog|save': true,
  'plugin:dialog|open': true,
  'plugin:dialog|write_chosen': true,
  'plugin:dialog|read_chosen': true,
  'plugin:dialog|read_chosen_bytes': true,
  'plugin:company_files|backup': true,
  'plugin:company_files|describe_backup': true,
  'plugin:company_files|inspect_backup': true,
  'plugin:company_files|restore': true,
  'plugin:company_files|daily_backup': true,
  'plugin:company_files|list_backups': true,
  greet: true,
} as const satisfies Record<OperationName, true>;

export interface ContractOperation {
  operation: OperationName;
  /** "sql" for "plugin:sql|load"; null for the application's own commands ("greet"). */
  group: string | null;
}

/** Every operation of the contract with the group its name gives, in name order. */
export function contractOperations(): ContractOperation[] {
  return (Object.keys(CONTRACT_OPERATIONS) as OperationName[])
    .map((operation) => ({
      operation,
      group: /^plugin:([^|]+)\|/.exec(operation)?.[1] ?? null,
    }))
    .sort((a, b) => (a.operation < b.operation ? -1 : a.operation > b.operation ? 1 : 0));
}
