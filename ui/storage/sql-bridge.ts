// The SQL bridge as the page sees it: a loaded database name with execute, select, batch and
// close. Every failure is the host's message text, unchanged.
import { invoke } from '@/lib/bridge';
import type { ExecutePair } from '@/lib/bridge-contract';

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

const asResult = ([rowsAffected, lastInsertId]: ExecutePair): ExecuteResult => ({
  rowsAffected,
  lastInsertId,
});

/** Loads (and on first use creates) the database `connection`, "sqlite:" + file name. */
export async function loadDatabase(connection: string): Promise<SqlDatabase> {
  const db = await invoke('plugin:sql|load', { db: connection });
  return {
    name: db,
    execute: async (query, values = []) =>
      asResult(await invoke('plugin:sql|execute', { db, query, values })),
    // The rows' shape is the caller's to name: the host answers each row as a JSON object.
    select: async <T>(query: string, values: unknown[] = []) =>
      (await invoke('plugin:sql|select', { db, query, values })) as T[],
    batch: async (statements) =>
      (await invoke('plugin:sql|batch', { db, statements })).map(asResult),
    close: () => invoke('plugin:sql|close', { db }),
  };
}
