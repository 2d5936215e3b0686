// The SQL bridge as the page sees it: a loaded database name with execute, select, batch and
// close. Every failure is the host's message text, unchanged.
import { invoke } from '@/lib/bridge';

export type SqlValue = string | number | null;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export interface BridgeStatement {
  query: string;
  values: unknown[];
}

export interface SqlDatabase {
  /** The name that load answered; the handle for every later call. */
  readonly name: string;
  execute(query: string, values?: unknown[]): Promise<ExecuteResult>;
  select<T = Record<string, unknown>>(query: string, values?: unknown[]): Promise<T[]>;
  /** Runs every statement in one transaction: all commit or none. */
  batch(statements: BridgeStatement[]): Promise<ExecuteResult[]>;
  close(): Promise<boolean>;
}

type ExecutePair = [number, number];

const asResult = ([rowsAffected, lastInsertId]: ExecutePair): ExecuteResult => ({
  rowsAffected,
  lastInsertId,
});

/** Loads (and on first use creates) the database `connection`, "sqlite:" + file name. */
export async function loadDatabase(connection: string): Promise<SqlDatabase> {
  const db = await invoke<string>('plugin:sql|load', { db: connection });
  return {
    name: db,
    execute: async (query, values = []) =>
      asResult(await invoke<ExecutePair>('plugin:sql|execute', { db, query, values })),
    select: (query, values = []) => invoke('plugin:sql|select', { db, query, values }),
    batch: async (statements) =>
      (await invoke<ExecutePair[]>('plugin:sql|batch', { db, statements })).map(asResult),
    close: () => invoke<boolean>('plugin:sql|close', { db }),
  };
}
