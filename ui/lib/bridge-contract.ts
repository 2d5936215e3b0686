// The bridge contract: every host operation the interface calls, with the arguments it takes and
// the answer it resolves with, in this one table. `invoke` (ui/lib/bridge.ts) is typed from it,
// so an unknown name, wrong arguments or a wrong use of the answer fail the type check. The host
// implements the same names, one table per operation group (host/bridge/README.md); adding an
// operation is a row there and an entry here, and tests/integration/bridge-contract.test.ts
// fails while the two sides differ.

/** Every window operation addresses the window by its label ("main"). */
interface WindowArgs {
  label: string;
}

export interface SqlStatement {
  query: string;
  values?: unknown[];
}

/** [rowsAffected, lastInsertId] of one statement. */
export type ExecutePair = [number, number];

export interface FileFilterArg {
  name: string;
  /** Endings without the dot: "json". */
  extensions: string[];
}

export interface BridgeContract {
  // The SQL bridge: "sqlite:" + a file name ending in ".db" inside the config folder.
  'plugin:sql|load': { args: { db: string }; answer: string };
  'plugin:sql|execute': { args: { db: string } & SqlStatement; answer: ExecutePair };
  'plugin:sql|select': { args: { db: string } & SqlStatement; answer: Record<string, unknown>[] };
  'plugin:sql|batch': { args: { db: string; statements: SqlStatement[] }; answer: ExecutePair[] };
  /** Without `db`: every database loaded. */
  'plugin:sql|close': { args: { db?: string }; answer: boolean };

  // The window.
  'plugin:window|maximize': { args: WindowArgs; answer: null };
  'plugin:window|minimize': { args: WindowArgs; answer: null };
  'plugin:window|is_maximized': { args: WindowArgs; answer: boolean };
  'plugin:window|set_size': {
    args: WindowArgs & { value: { Logical: { width: number; height: number } } };
    answer: null;
  };
  'plugin:window|center': { args: WindowArgs; answer: null };
  'plugin:window|close': { args: WindowArgs; answer: null };

  // The paper of the next print (ui/lib/print-request.ts).
  'plugin:print|set_paper_size': { args: { widthMm: number; heightMm: number }; answer: null };
  /** Where the host prints the page: true once printed, false when the operator cancelled. */
  'plugin:print|print_page': { args: Record<string, never>; answer: boolean };
  /** The page printed on this paper to a file chosen in a save dialog, as a PDF, without a dialog. */
  'plugin:print|save_pdf': {
    args: { path: string; widthMm: number; heightMm: number };
    answer: null;
  };

  // Addresses opened with the system's handler: mailto, tel, http, https.
  'plugin:opener|open_url': { args: { url: string }; answer: null };

  // Files the operator chooses in the host's dialogs (null: cancelled).
  'plugin:dialog|save': {
    args: { title?: string; suggestedName?: string; filters?: FileFilterArg[] };
    answer: string | null;
  };
  'plugin:dialog|open': {
    args: { title?: string; filters?: FileFilterArg[]; startIn?: 'backups' };
    answer: string | null;
  };
  'plugin:dialog|write_chosen': { args: { path: string; text: string }; answer: { size: number } };
  'plugin:dialog|read_chosen': { args: { path: string }; answer: string };
  /** The bytes of a file chosen in an open dialog (at most 50 MiB), as base64 text. */
  'plugin:dialog|read_chosen_bytes': { args: { path: string }; answer: string };

  // Backups of the company databases.
  'plugin:company_files|backup': { args: { db: string; path: string }; answer: { size: number } };
  'plugin:company_files|describe_backup': {
    args: { path: string };
    answer: { date: string; size: number };
  };
  'plugin:company_files|inspect_backup': {
    args: { db: string; path: string };
    answer: {
      fileName: string;
      date: string;
      size: number;
      namedCompany: string | null;
      recordCompanies: string[];
    };
  };
  'plugin:company_files|restore': {
    args: { db: string; path: string };
    answer: { keptAs: string | null };
  };
  'plugin:company_files|daily_backup': {
    args: { db: string };
    answer: { made: boolean; fileName: string | null };
  };
  'plugin:company_files|list_backups': {
    args: { db: string };
    answer: Array<{
      fileName: string;
      kind: 'daily' | 'before-restore';
      date: string;
      size: number;
    }>;
  };

  // The application's own command.
  greet: { args: { name: string }; answer: string };
}

export type OperationName = keyof BridgeContract;
export type ArgsOf<N extends OperationName> = BridgeContract[N]['args'];
export type AnswerOf<N extends OperationName> = BridgeContract[N]['answer'];

/** The arguments parameter of `invoke`: optional when every argument of the operation is. */
export type ArgsParameter<N extends OperationName> =
  {} extends ArgsOf<N> ? [args?: ArgsOf<N>] : [args: ArgsOf<N>];
