// Record tables: one table "tbl_" + configuration id per print configuration, one row per
// record, one column per component label. A save brings the table up to the configuration's
// current components before it writes the record.
import { mintId } from '@/cloud/mint-id';
import {
  createTable,
  execBatch,
  upsertCount,
  upsertRow,
  upsertStatements,
  type ColumnMap,
} from '@/storage/company-db';
import {
  keepStaleSave,
  noteSaved,
  sharingOn,
  staleCondition,
  STALE_SAVE,
  SYNC_RECORDS,
  unlessStale,
} from '@/storage/sharing-switch';
import { SelectQuery } from '@/storage/select-query';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { sessionCompanyId } from '@/storage/settings-store';
import { getPrintComponents } from '@/designer/print-config';
import { ensureUpdateOnIndex, NEWEST_FIRST, NEWEST_FIRST_BY_SCAN } from '@/records/record-order';

/** The collection under which record identifiers are minted. */
export const RECORD_ID_COLLECTION = 'APP_IDS';
/** Lists and searches return at most this many rows. */
export const RECORD_LIMIT = 300;

export const INVALID_CONFIG_ID_MESSAGE =
  'The configuration id must be made of ASCII letters and digits only';
export const INVALID_SEARCH_COLUMN_MESSAGE =
  'The search column is not a field of this configuration';

/** A stored record: the fixed columns and one field per component label. */
export type RecordRow = Record<string, string | number | null>;

/** What a save needs of a component: its column name and its kind. */
export interface RecordComponent {
  label: string;
  type: string;
}

/** The fixed columns every record table starts with, in this order (the designer keeps labels off them). */
const FIXED_COLUMNS: ColumnMap = {
  id: 'TEXT PRIMARY KEY NOT NULL',
  cid: 'TEXT',
  updateOn: 'INTEGER',
};

const NUMERIC_TYPES: ReadonlySet<string> = new Set(['number', 'date']);

/**
 * The record table of a configuration. The id reaches SQL text, so anything but a plain
 * identifier of ASCII letters and digits is refused before a statement is built.
 */
export function recordTableName(configId: string): string {
  if (!isRecordTableId(configId)) throw new Error(INVALID_CONFIG_ID_MESSAGE);
  return 'tbl_' + configId;
}

/** True when `configId` is a plain identifier that can name a record table. */
export function isRecordTableId(configId: unknown): configId is string {
  return typeof configId === 'string' && /^[A-Za-z0-9]+$/.test(configId);
}

/**
 * The columns of a record save: the fixed three, then each component's label in list order.
 * A label that repeats keeps its first place and takes the type of its last component; a label
 * equal to a fixed column replaces that column's type in its place.
 */
export function recordColumnMap(components: readonly RecordComponent[]): ColumnMap {
  const columns: ColumnMap = { ...FIXED_COLUMNS };
  for (const comp of components) {
    columns[comp.label] = NUMERIC_TYPES.has(String(comp.type).toLowerCase()) ? 'INTEGER' : 'TEXT';
  }
  return columns;
}

/**
 * Saves a record of the configuration: creates the table or adds the columns it lacks, mints
 * the record's id when it has none (set on `record`), stamps the session company and upserts.
 * Resolves with the rows written, or undefined (nothing done) when there are no components.
 * Database errors pass out unchanged. While the company is shared between desks, `loadedUpdateOn`
 * (the `updateOn` of the record as the screen loaded it) keeps the save from overwriting a
 * version another desk made meanwhile: the values are kept for review instead and the save fails
 * with STALE_SAVE.
 */
export async function saveRecord(
  configId: string,
  components: readonly RecordComponent[],
  record: RecordRow,
  loadedUpdateOn?: unknown,
): Promise<number | undefined> {
  const table = recordTableName(configId);
  if (components.length === 0) return undefined;
  await createTable(table, recordColumnMap(components));
  if (record.id === undefined || record.id === null || record.id === '') {
    record.id = mintId(RECORD_ID_COLLECTION);
  }
  record.cid = sessionCompanyId();
  if (!sharingOn() || loadedUpdateOn === undefined) {
    const written = await upsertRow(table, record);
    noteSaved();
    return written;
  }
  const written = await saveShared(configId, table, record, loadedUpdateOn);
  noteSaved();
  return written;
}

/** The upsert of a shared company's record, guarded against a version that arrived meanwhile. */
async function saveShared(
  configId: string,
  table: string,
  record: RecordRow,
  loadedUpdateOn: unknown,
): Promise<number> {
  const id = String(record.id);
  const stale = staleCondition(SYNC_RECORDS, table, id, loadedUpdateOn);
  const [update, insert] = upsertStatements(table, record);
  const mine = { ...record, updateOn: 0 };
  const [kept, ...upserted] = await execBatch([
    keepStaleSave(SYNC_RECORDS, id, configId, mine, stale),
    unlessStale(update, stale),
    insert,
  ]);
  if (kept.rowsAffected > 0) throw new Error(STALE_SAVE);
  return upsertCount(upserted);
}

/** The number of records of the configuration; 0 when the table is missing or anything fails. */
export async function countRecords(configId: string): Promise<number> {
  try {
    const table = recordTableName(configId);
    const row = await new SelectQuery()
      .select('COUNT(*) AS total')
      .from(table)
      .getRow<{ total: unknown }>();
    return Number(row?.total ?? 0) || 0;
  } catch {
    return 0;
  }
}

/** The configuration's records, newest first (record-order.ts), read by a scan of the table. */
function newestFirst(configId: string): SelectQuery {
  return new SelectQuery().from(recordTableName(configId)).orderBy(NEWEST_FIRST_BY_SCAN);
}

/**
 * Up to 300 records, newest first, read through the table's newest-first index (made on the
 * first list). Fails when the configuration has no record table yet.
 */
export async function listRecords(configId: string): Promise<RecordRow[]> {
  const table = recordTableName(configId);
  await ensureUpdateOnIndex(table);
  return new SelectQuery()
    .from(table)
    .orderBy(NEWEST_FIRST)
    .limit(RECORD_LIMIT)
    .getRows<RecordRow>();
}

/** A search of the record list: the text looked for in the column of one component label. */
export interface RecordSearch {
  label: string;
  text: string;
}

/**
 * The records whose column `search.label` contains `search.text` (SQLite LIKE: ASCII case
 * folded, "%" and "_" act as wildcards, null never matches), newest first. The label must be one
 * of the configuration's component labels: those given in `labels` by a caller that has just
 * read them, else those stored.
 */
async function matching(
  configId: string,
  search: RecordSearch,
  labels?: readonly string[],
): Promise<SelectQuery> {
  const query = newestFirst(configId);
  const known = labels ?? (await getPrintComponents(configId)).map((comp) => comp.label);
  if (!known.includes(search.label)) throw new Error(INVALID_SEARCH_COLUMN_MESSAGE);
  return query.where(`${quoteIdentifier(search.label)} LIKE ?`, ['%' + search.text + '%']);
}

/** Up to 300 records whose column `label` contains `text` (see `matching`). */
export async function searchRecords(
  configId: string,
  label: string,
  text: string,
  labels?: readonly string[],
): Promise<RecordRow[]> {
  const query = await matching(configId, { label, text }, labels);
  return query.limit(RECORD_LIMIT).getRows<RecordRow>();
}

/**
 * Every record of the configuration, newest first, or every one the search finds when it has a
 * text; no limit, for exports. A configuration without a record table has none.
 */
export async function allRecords(
  configId: string,
  search: RecordSearch,
  labels?: readonly string[],
): Promise<RecordRow[]> {
  const query =
    search.text === '' ? newestFirst(configId) : await matching(configId, search, labels);
  try {
    return await query.getRows<RecordRow>();
  } catch (error) {
    if (await hasRecordTable(configId)) throw error;
    return [];
  }
}

/** True when the configuration's record table exists. */
async function hasRecordTable(configId: string): Promise<boolean> {
  const row = await new SelectQuery()
    .select('COUNT(*) AS found')
    .from('sqlite_master')
    .where(`${quoteIdentifier('type')} = 'table' AND ${quoteIdentifier('name')} = ?`, [
      recordTableName(configId),
    ])
    .getRow<{ found: unknown }>();
  return Number(row?.found ?? 0) > 0;
}

/** The record with this id, or undefined. Fails when the configuration has no record table. */
export async function getRecord(
  configId: string,
  recordId: string,
): Promise<RecordRow | undefined> {
  return new SelectQuery().from(recordTableName(configId)).get<RecordRow>(recordId);
}
