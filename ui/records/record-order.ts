// The order of record lists, and the index that answers it. Records come newest first by
// `updateOn`; records with equal `updateOn` (every record of an unshared company holds 0) come
// in the order they were first stored, by row id: the order a scan of the table gives them.
// The index on ("updateOn" DESC) holds its entries in exactly that order (the row id closes
// every entry), so a list's first rows are read from it without a scan and a sort. A search
// must not walk it: with few matches that reads the whole table through the index, far slower
// than a scan; in its order the unary + keeps SQLite from using the index.
import { execSql, oncePerCompanyLoad } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import type { BuiltQuery } from '@/storage/write-query';

/** A list's order, read from the index when the table has it. */
export const NEWEST_FIRST = `${quoteIdentifier('updateOn')} DESC, rowid`;
/** The same order for searches and exports: a scan and a sort, whatever indexes there are. */
export const NEWEST_FIRST_BY_SCAN = `+${NEWEST_FIRST}`;

/**
 * The index of a record table's newest-first order; sharing's look-ups of unsent rows
 * (`updateOn` 0 or null) use it too. `table` must be a validated record table name.
 */
export function updateOnIndex(table: string): BuiltQuery {
  const index = quoteIdentifier(`${table}_updateOnDesc`);
  return {
    query: `CREATE INDEX IF NOT EXISTS ${index} ON ${quoteIdentifier(table)} (${quoteIdentifier('updateOn')} DESC)`,
    params: [],
  };
}

/**
 * Makes the table's index when it lacks it, asked once while the database stays loaded. The
 * list is right without it, only slower: a failure (no table yet, a database that cannot be
 * written) is left to the list's own statement, and the index is asked for again next time.
 */
export async function ensureUpdateOnIndex(table: string): Promise<void> {
  const { query } = updateOnIndex(table);
  await oncePerCompanyLoad(query, () => execSql(query).then(() => undefined)).catch(() => {});
}
