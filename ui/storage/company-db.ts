// Statements on the session company's database, loaded through the bridge on first use (see
// sql-bridge.ts for when it is loaded again); errors of the bridge pass through unchanged.
import { sessionCompanyId } from '@/storage/settings-store';
import {
  loadDatabase,
  onceWhileLoaded,
  type ExecuteResult,
  type SqlDatabase,
} from '@/storage/sql-bridge';
import { identifierKey, quoteIdentifier } from '@/storage/sql-identifier';
import { WriteQuery, type BuiltQuery, type Row } from '@/storage/write-query';

/**
 * Column name to SQLite type text, in table order. Names go into statements as quoted
 * identifiers, type texts verbatim.
 */
export type ColumnMap = Record<string, string>;

export const INVALID_TABLE_OR_COLUMNS = 'Invalid table name or columns';

/** "sqlite:" + the company id without characters outside A–Z, a–z, 0–9, "_" and "-" + ".db". */
export function companyConnectionString(companyId: string): string {
  return `sqlite:${companyId.replace(/[^A-Za-z0-9_-]/g, '')}.db`;
}

export function openCompanyDb(): Promise<SqlDatabase> {
  return loadDatabase(companyConnectionString(sessionCompanyId()));
}

/**
 * Runs `work` once while the session company's database stays loaded (see `onceWhileLoaded`):
 * for what a statement needs done once, such as an index made on demand.
 */
export function oncePerCompanyLoad(key: string, work: () => Promise<void>): Promise<void> {
  return onceWhileLoaded(companyConnectionString(sessionCompanyId()), key, work);
}

export async function execSql(query: string, params: unknown[] = []): Promise<ExecuteResult> {
  return (await openCompanyDb()).execute(query, params);
}

export async function selectSql<T = Record<string, unknown>>(
  query: string,
  params: unknown[] = [],
): Promise<T[]> {
  return (await openCompanyDb()).select<T>(query, params);
}

/** Runs the statements in one transaction: either all of them take effect or none. */
export async function execBatch(statements: BuiltQuery[]): Promise<ExecuteResult[]> {
  const db = await openCompanyDb();
  return db.batch(statements.map(({ query, params }) => ({ query, values: params })));
}

export function insertRow(table: string, row: Row): Promise<ExecuteResult> {
  const { query, params } = new WriteQuery(table).getIQuery(row);
  return execSql(query, params);
}

export function updateRows(table: string, data: Row, filter: Row): Promise<ExecuteResult> {
  const { query, params } = new WriteQuery(table).getUQuery(data, filter);
  return execSql(query, params);
}

/** A copy through JSON text: fields without a value are dropped, non-finite numbers become null. */
function jsonCopy(row: Row): Row {
  return JSON.parse(JSON.stringify(row)) as Row;
}

/** The UPDATE's fields, the INSERT's whole row and the filter by `id` of an upsert of `row`. */
function upsertParts(row: Row): { data: Row; full: Row; filter: Row } {
  const data = jsonCopy(row);
  const full = jsonCopy(row);
  data.updateOn = 0;
  full.updateOn = 0;
  const filter: Row = { id: data.id };
  delete data.id;
  return { data, full, filter };
}

/**
 * Updates the row with the same `id`, else inserts it; either way the stored row carries
 * `updateOn` 0. One bridge call and one transaction (see `upsertStatements`). Returns the rows
 * affected. The caller's row is left as it was.
 */
export async function upsertRow(table: string, row: Row): Promise<number> {
  return upsertCount(await execBatch(upsertStatements(table, row)));
}

/**
 * The upsert of `row` as two statements for a batch: the UPDATE by `id`, then an INSERT that only
 * adds the row when the UPDATE found none. The rows the upsert affected are the sum of the two
 * statements' counts (see `upsertCount`).
 */
export function upsertStatements(table: string, row: Row): [BuiltQuery, BuiltQuery] {
  const { data, full, filter } = upsertParts(row);
  const write = new WriteQuery(table);
  return [write.getUQuery(data, filter), write.getIQueryUnlessPresent(full, filter)];
}

/** The rows affected by the upsert whose `upsertStatements` gave the batch's first two results. */
export function upsertCount([updated, inserted]: ExecuteResult[]): number {
  return (updated?.rowsAffected ?? 0) + (inserted?.rowsAffected ?? 0);
}

function checkTableAndColumns(table: string, columns: ColumnMap): void {
  const isMap = typeof columns === 'object' && columns !== null && !Array.isArray(columns);
  if (!table || !isMap) throw new Error(INVALID_TABLE_OR_COLUMNS);
}

/** Creates the table when missing, then adds the map's columns it lacks. Returns the CREATE text. */
export async function createTable(table: string, columns: ColumnMap): Promise<string> {
  checkTableAndColumns(table, columns);
  const definitions = Object.entries(columns).map(
    ([name, type]) => `${quoteIdentifier(name)} ${type}`,
  );
  const query = `CREATE TABLE IF NOT EXISTS ${quoteIdentifier(table)} (${definitions.join(', ')})`;
  await execSql(query);
  await addMissingColumns(table, columns);
  return query;
}

/**
 * Adds, in map order, each column the table lacks. Names compare as SQLite compares them, without
 * regard to ASCII letter case, so "Name" is present when the table has "name". Nothing is dropped.
 */
export async function addMissingColumns(table: string, columns: ColumnMap): Promise<void> {
  checkTableAndColumns(table, columns);
  const quotedTable = quoteIdentifier(table);
  const columnKeys = async () =>
    new Set(
      (await selectSql<{ name: string }>(`PRAGMA table_info(${quotedTable})`)).map((column) =>
        identifierKey(column.name),
      ),
    );
  const present = await columnKeys();
  for (const [name, type] of Object.entries(columns)) {
    if (present.has(identifierKey(name))) continue;
    try {
      await execSql(`alter table ${quotedTable} add column ${quoteIdentifier(name)} ${type} `);
    } catch (error) {
      // Other work may have added it since the read (the sharing engine storing a pulled record):
      // the columns are read once more, and only a column still missing is a failure.
      if (!(await columnKeys()).has(identifierKey(name))) throw error;
    }
    present.add(identifierKey(name));
  }
}
