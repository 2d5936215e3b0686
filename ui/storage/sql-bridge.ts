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
/** Work done once while a connection stays loaded (an index made on demand), by connection and key. */
const doneWhileLoaded = new Map<string, Promise<void>>();

/**
 * The next statement on any connection loads its database again, and the work done once per
 * load is done again (a restored database may lack what the replaced one had).
 */
export function forgetLoadedDatabases(): void {
  loaded.clear();
  doneWhileLoaded.clear();
}

/** The answer kept under `key`, else `make`'s, kept until forgotten; a failure is not kept. */
function remembered<T>(memo: Map<string, Promise<T>>, key: string, make: () => Promise<T>) {
  const known = memo.get(key);
  if (known) return known;
  const answer = make();
  memo.set(key, answer);
  answer.catch(() => {
    if (memo.get(key) === answer) memo.delete(key);
  });
  return answer;
}

function loadedName(connection: string): Promise<string> {
  // A failed load is not kept: the next statement asks the host again.
  return remembered(loaded, connection, () => invoke('plugin:sql|load', { db: connection }));
}

const workKey = (connection: string, key: string) => `${connection}\n${key}`;

/**
 * Runs `work` the first time `key` is asked for while `connection` stays loaded; later asks
 * share its outcome until the database is closed or forgotten. Work that failed runs again.
 */
export function onceWhileLoaded(
  connection: string,
  key: string,
  work: () => Promise<void>,
): Promise<void> {
  return remembered(doneWhileLoaded, workKey(connection, key), work);
}

/** The host's answer to a statement on a database it does not hold open (nothing of it ran). */
const NOT_LOADED = /^database .* not loaded$/;

/**
 * Runs `call` with the loaded name of `connection`. When the host no longer holds the database
 * (closed on its side without the page knowing), the statement did not run: the database is
 * loaded again and the call made once more.
 */
async function withLoaded<T>(connection: string, call: (db: string) => Promise<T>): Promise<T> {
  const db = await loadedName(connection);
  try {
    return await call(db);
  } catch (error) {
    if (!(error instanceof Error) || !NOT_LOADED.test(error.message)) throw error;
    loaded.delete(connection);
    return call(await loadedName(connection));
  }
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
      asResult(
        await withLoaded(connection, (name) =>
          invoke('plugin:sql|execute', { db: name, query, values }),
        ),
      ),
    // The rows' shape is the caller's to name: the host answers each row as a JSON object.
    select: async <T>(query: string, values: unknown[] = []) =>
      (await withLoaded(connection, (name) =>
        invoke('plugin:sql|select', { db: name, query, values }),
      )) as T[],
    batch: async (statements) =>
      (
        await withLoaded(connection, (name) => invoke('plugin:sql|batch', { db: name, statements }))
      ).map(asResult),
    close: () => {
      loaded.delete(connection);
      for (const key of doneWhileLoaded.keys()) {
        if (key.startsWith(workKey(connection, ''))) doneWhileLoaded.delete(key);
      }
      return invoke('plugin:sql|close', { db });
    },
  };
}
