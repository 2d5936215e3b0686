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

/**
 * The names load answered, by connection. A connection the page has loaded is not loaded again
 * until it is closed or forgotten (a restore or a sign-out, where the host may have closed it).
 */
const loaded = new Map<string, Promise<string>>();

/** The next statement on any connection loads its database again. */
export function forgetLoadedDatabases(): void {
  loaded.clear();
}

function loadedName(connection: string): Promise<string> {
  const known = loaded.get(connection);
  if (known) return known;
  const name = invoke('plugin:sql|load', { db: connection });
  loaded.set(connection, name);
  // A failed load is not kept: the next statement asks the host again.
  name.catch(() => {
    if (loaded.get(connection) === name) loaded.delete(connection);
  });
  return name;
}

/**
 * Loads (and on first use creates) the database `connection`, "sqlite:" + file name. The host is
 * asked once per connection until the database is closed or forgotten.
 */
export async function loadDatabase(connection: string): Promise<SqlDatabase> {
  const db = await loadedName(connection);
  return {
    name: db,
    execute: async (query, values = []) =>
      asResult(await invoke('plugin:sql|execute', { db, query, values })),
    // The rows' shape is the caller's to name: the host answers each row as a JSON object.
    select: async <T>(query: string, values: unknown[] = []) =>
      (await invoke('plugin:sql|select', { db, query, values })) as T[],
    batch: async (statements) =>
      (await invoke('plugin:sql|batch', { db, statements })).map(asResult),
    close: () => {
      loaded.delete(connection);
      return invoke('plugin:sql|close', { db });
    },
  };
}
