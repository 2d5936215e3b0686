// Records (rows of every tbl_*) as shared documents SYNC_RECORDS/{record id}: the configuration
// id, the company, and `values`, column name to value for every column but id, cid and updateOn
// (columns of removed components too, so nothing stored is left behind).
import { createTable, selectSql } from '@/storage/company-db';
import { identifierKey, quoteIdentifier } from '@/storage/sql-identifier';
import { WriteQuery, type BuiltQuery } from '@/storage/write-query';
import { getPrintComponents } from '@/designer/print-config';
import { RECORD_OWN_COLUMNS } from '@/designer/component-labels';
import { isRecordTableId, recordColumnMap, recordTableName } from '@/records/record-tables';
import { timeMs, type PlainValue } from '@/sync/firestore-value';
import { ensureSyncSchema, recordTables, SYNC_CONFLICT } from '@/sync/sync-schema';
import { updateOnIndex } from '@/records/record-order';
import {
  columnsOf,
  columnsStill,
  jsonOfColumns,
  markShared,
  notKeptLocal,
  sameValues,
  UNSENT,
  withoutColumns,
} from '@/sync/local-rows';
import {
  documentFields,
  MAPPING_VERSION,
  SYNC_RECORDS,
  type LocalVersion,
  type RemoteVersion,
  type SyncContext,
  type SyncKind,
} from '@/sync/sync-context';

type Scalar = string | number | null;

function isScalar(value: PlainValue): value is Scalar {
  return value === null || typeof value === 'string' || typeof value === 'number';
}

/** The reason a pulled record cannot be stored here, or null when it can. */
export function recordRefusal(fields: Record<string, PlainValue>): string | null {
  if (Number(fields.v ?? 0) > MAPPING_VERSION) return 'written by a newer version of the program';
  if (!isRecordTableId(fields.confId)) return 'its configuration id cannot name a record table';
  const values = fields.values;
  if (typeof values !== 'object' || values === null || Array.isArray(values))
    return 'it carries no values';
  const seen = new Set(RECORD_OWN_COLUMNS.map(identifierKey));
  for (const [label, value] of Object.entries(values)) {
    if (label === '' || seen.has(identifierKey(label)) || !isScalar(value))
      return `its column "${label}" cannot be stored`;
    seen.add(identifierKey(label));
  }
  return null;
}

/** The row's values under the table's own column names (a value the document lacks is null). */
function valuesByColumn(
  dataColumns: readonly string[],
  values: Record<string, PlainValue>,
): Record<string, Scalar> {
  const byKey = new Map(
    Object.entries(values).map(([label, value]) => [identifierKey(label), value]),
  );
  return Object.fromEntries(
    dataColumns.map((name) => [name, (byKey.get(identifierKey(name)) ?? null) as Scalar]),
  );
}

/** Creates the record table or adds the columns it lacks: the design's types, else TEXT. */
async function ensureRecordColumns(confId: string, labels: readonly string[]): Promise<string[]> {
  const table = recordTableName(confId);
  const columns = recordColumnMap(await getPrintComponents(confId));
  const known = new Set(Object.keys(columns).map(identifierKey));
  for (const label of labels) if (!known.has(identifierKey(label))) columns[label] = 'TEXT';
  await createTable(table, columns);
  return columnsOf(table);
}

function unsentQuery(table: string, limit: number): BuiltQuery {
  const local = notKeptLocal(SYNC_RECORDS);
  return {
    query: `SELECT * FROM ${quoteIdentifier(table)} WHERE ${UNSENT} AND ${local.query} LIMIT ?`,
    params: [...local.params, limit],
  };
}

export function recordKind(ctx: SyncContext): SyncKind {
  // The columns of each record table as read for the current page of pulled records: within a
  // page the table is looked at again only for a record naming a column not seen yet.
  const knownColumns = new Map<string, string[]>();
  const columnsFor = async (confId: string, labels: readonly string[]): Promise<string[]> => {
    const known = knownColumns.get(confId);
    const keys = new Set((known ?? []).map(identifierKey));
    if (known && labels.every((label) => keys.has(identifierKey(label)))) return known;
    const columns = await ensureRecordColumns(confId, labels);
    knownColumns.set(confId, columns);
    return columns;
  };

  const localVersion = (
    table: string,
    columns: string[],
    row: Record<string, Scalar>,
  ): LocalVersion => {
    const dataColumns = withoutColumns(columns, RECORD_OWN_COLUMNS);
    const values = Object.fromEntries(dataColumns.map((name) => [name, row[name] ?? null]));
    const id = String(row.id);
    return {
      id,
      fields: documentFields(ctx, {
        confId: table.slice('tbl_'.length),
        cid: row.cid ?? ctx.companyId,
        values,
      }),
      // A column added since the row was read (a component added and saved) defeats it too.
      clear: (updateOnMs) =>
        markShared(table, id, updateOnMs, values, {
          query: '(SELECT count(*) FROM pragma_table_info(?)) = ?',
          params: [table, columns.length],
        }),
    };
  };

  return {
    collection: SYNC_RECORDS,

    startPage: () => knownColumns.clear(),

    async unsent(limit) {
      await ensureSyncSchema();
      const found: LocalVersion[] = [];
      for (const table of await recordTables()) {
        if (found.length >= limit) break;
        const { query, params } = unsentQuery(table, limit - found.length);
        const rows = await selectSql<Record<string, Scalar>>(query, params);
        if (rows.length === 0) continue;
        const columns = await columnsOf(table);
        found.push(...rows.map((row) => localVersion(table, columns, row)));
      }
      return found;
    },

    async apply(remote: RemoteVersion, own: boolean) {
      const refusal = recordRefusal(remote.fields);
      if (refusal) return { skip: refusal };
      const confId = remote.fields.confId as string;
      const values = remote.fields.values as Record<string, PlainValue>;
      const table = recordTableName(confId);
      const columns = await columnsFor(confId, Object.keys(values));
      const row = valuesByColumn(withoutColumns(columns, RECORD_OWN_COLUMNS), values);
      const same = sameValues(row);
      const updateOn = timeMs(remote.updateTime);
      const quoted = quoteIdentifier(table);
      if (own) {
        const [local] = await selectSql<{ updateOn: unknown }>(
          `SELECT "updateOn" FROM ${quoted} WHERE "id" = ? AND ${UNSENT}`,
          [remote.id],
        );
        // This desk's own version came back: a later edit here stays waiting on top of it.
        if (local)
          return [
            columnsStill(table, columns.length),
            {
              query: `UPDATE ${quoted} SET "updateOn" = ? WHERE "id" = ? AND ${UNSENT} AND ${same.query}`,
              params: [updateOn, remote.id, ...same.params],
            },
          ];
      }
      const mine = jsonOfColumns(columns);
      const stored = { ...row, cid: (remote.fields.cid as Scalar) ?? ctx.companyId, updateOn };
      const write = new WriteQuery(table);
      return [
        // The comparison and the copy of the local version below name the columns as read.
        columnsStill(table, columns.length),
        updateOnIndex(table),
        {
          query: `INSERT INTO "${SYNC_CONFLICT}" ("collection", "docId", "confId", "mine", "theirsTime", "createOn") SELECT ?, "id", ?, ${mine.query}, ?, ? FROM ${quoted} WHERE "id" = ? AND ${UNSENT} AND NOT (${same.query})`,
          params: [
            SYNC_RECORDS,
            confId,
            ...mine.params,
            remote.updateTime,
            ctx.now(),
            remote.id,
            ...same.params,
          ],
        },
        write.getUQuery(stored, { id: remote.id }),
        write.getIQueryUnlessPresent({ id: remote.id, ...stored }, { id: remote.id }),
      ];
    },
  };
}
