// SQL pieces shared by the designs' and the records' sharing: the "not yet shared" mark, column
// lists, and the comparison of a stored row with a set of values.
import { selectSql } from '@/storage/company-db';
import { identifierKey, quoteIdentifier } from '@/storage/sql-identifier';
import type { BuiltQuery } from '@/storage/write-query';
import { SYNC_SKIPPED } from '@/sync/sync-schema';

/** A row written on this desk and not acknowledged by the service: `updateOn` 0 or null. */
export const UNSENT = `("updateOn" IS NULL OR "updateOn" = 0)`;

/** The table's columns in table order. */
export async function columnsOf(table: string): Promise<string[]> {
  const rows = await selectSql<{ name: string }>('SELECT "name" FROM pragma_table_info(?)', [
    table,
  ]);
  return rows.map((row) => row.name);
}

/**
 * A statement that changes nothing while `table` has exactly `count` columns and fails otherwise:
 * an INSERT of `count` values selecting no row, whose value count SQLite checks against the
 * table's columns as it prepares it. Statements built on a read of the columns carry it, so that
 * their batch is refused whole when a column was added since (a save of a grown design).
 */
export function columnsStill(table: string, count: number): BuiltQuery {
  const values = Array.from({ length: count }, () => 'NULL').join(', ');
  return { query: `INSERT INTO ${quoteIdentifier(table)} SELECT ${values} WHERE 0`, params: [] };
}

/** `"a" IS ? AND "b" IS ?` for each column, with the values as parameters ("1" when none). */
export function sameValues(values: Record<string, unknown>): BuiltQuery {
  const names = Object.keys(values);
  if (names.length === 0) return { query: '1', params: [] };
  return {
    query: names.map((name) => `${quoteIdentifier(name)} IS ?`).join(' AND '),
    params: names.map((name) => values[name] ?? null),
  };
}

/** `json_object('a', "a", …)` of the given columns. */
export function jsonOfColumns(columns: readonly string[]): BuiltQuery {
  return {
    query: `json_object(${columns.map((name) => `?, ${quoteIdentifier(name)}`).join(', ')})`,
    params: [...columns],
  };
}

/** The columns but those named in `fixed` (compared as SQLite compares names). */
export function withoutColumns(columns: readonly string[], fixed: readonly string[]): string[] {
  const left = new Set(fixed.map(identifierKey));
  return columns.filter((name) => !left.has(identifierKey(name)));
}

/**
 * `"id" NOT IN (…)`: leaves out the rows whose document is left aside: too large to share (they
 * stay on this desk), or a pulled version this desk cannot store yet. An edit of the latter waits
 * until that version is stored (and then meets it as any edit meets another desk's), since a
 * push over a version this desk does not hold could only fail its precondition again.
 */
export function notKeptLocal(collection: string): BuiltQuery {
  return {
    query: `"id" NOT IN (SELECT "docId" FROM "${SYNC_SKIPPED}" WHERE "collection" = ?)`,
    params: [collection],
  };
}

/**
 * Marks row `id` of `table` shared at `updateOnMs` while it is still unsent and holds `values`
 * and `alsoSame` holds (the compare-and-set that a save made meanwhile defeats).
 */
export function markShared(
  table: string,
  id: string,
  updateOnMs: number,
  values: Record<string, unknown>,
  alsoSame: BuiltQuery,
): BuiltQuery {
  const same = sameValues(values);
  return {
    query: `UPDATE ${quoteIdentifier(table)} SET "updateOn" = ? WHERE "id" = ? AND ${UNSENT} AND ${same.query} AND ${alsoSame.query}`,
    params: [updateOnMs, id, ...same.params, ...alsoSame.params],
  };
}
