// Designs as shared documents SYNC_DESIGNS/{configuration id}: the page (the stored columns but
// id and updateOn) and its components in list order, each with its stored id and label. A save
// re-mints every component id, so the list of ids says which version of a design a desk holds,
// and a design travels whole: one document, one write per save.
import { addMissingColumns, selectSql } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { WriteQuery, type BuiltQuery } from '@/storage/write-query';
import { PRINT_CONFIG, PRINT_CONFIG_COMPONENTS } from '@/designer/print-config';
import { isRecordTableId } from '@/records/record-tables';
import { timeMs, type PlainValue } from '@/sync/firestore-value';
import { SYNC_CONFLICT } from '@/sync/sync-schema';
import {
  BACKDROP_NOT_WHOLE,
  fetchBackdrop,
  shareBackdrop,
  type BackdropField,
} from '@/sync/backdrop-chunks';
import {
  columnsOf,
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
  SYNC_DESIGNS,
  type LocalVersion,
  type RemoteVersion,
  type SyncContext,
  type SyncKind,
} from '@/sync/sync-context';

type Scalar = string | number | null;
type Fields = Record<string, Scalar>;

const PAGE = quoteIdentifier(PRINT_CONFIG);
const COMPONENTS = quoteIdentifier(PRINT_CONFIG_COMPONENTS);
/** The design's component ids in list order, comma-separated (null without components). */
const COMPONENT_IDS = `(SELECT group_concat("id", ',') FROM (SELECT "id" FROM ${COMPONENTS} WHERE "confId" = ? ORDER BY rowid))`;

function isFields(value: PlainValue): value is Fields {
  return (
    typeof value === 'object' &&
    value !== null &&
    !Array.isArray(value) &&
    Object.entries(value).every(
      ([name, item]) =>
        name !== '' && (item === null || typeof item === 'string' || typeof item === 'number'),
    )
  );
}

function idList(components: readonly Fields[]): string | null {
  return components.length === 0 ? null : components.map((comp) => String(comp.id)).join(',');
}

/** The reason a pulled design cannot be stored here, or null when it can. */
export function designRefusal(id: string, fields: Record<string, PlainValue>): string | null {
  if (Number(fields.v ?? 0) > MAPPING_VERSION) return 'written by a newer version of the program';
  if (!isRecordTableId(id)) return 'its id cannot name a configuration';
  if (!isFields(fields.page)) return 'its page cannot be stored';
  const components = fields.components;
  if (!Array.isArray(components) || !components.every(isFields))
    return 'its components cannot be stored';
  if (
    !components.every(
      (comp) => typeof comp.id === 'string' && comp.id !== '' && !comp.id.includes(','),
    )
  )
    return 'a component has no id';
  return null;
}

function withoutKeys(row: Fields, names: readonly string[]): Fields {
  const keep = withoutColumns(Object.keys(row), names);
  return Object.fromEntries(keep.map((name) => [name, row[name] ?? null]));
}

function textColumns(rows: readonly Fields[]): Record<string, string> {
  return Object.fromEntries(rows.flatMap((row) => Object.keys(row)).map((name) => [name, 'TEXT']));
}

export function designKind(ctx: SyncContext): SyncKind {
  const localVersion = (
    row: Fields,
    components: Fields[],
    backdrop: BackdropField | null,
  ): LocalVersion => {
    const id = String(row.id);
    const page = withoutKeys(row, ['id', 'updateOn']);
    const sent = components.map((comp) => withoutKeys(comp, ['updateOn']));
    const ids = idList(sent);
    return {
      id,
      fields: documentFields(ctx, { page, components: sent, backdrop }),
      clear: (updateOnMs) =>
        markShared(PRINT_CONFIG, id, updateOnMs, page, {
          query: `${COMPONENT_IDS} IS ?`,
          params: [id, ids],
        }),
    };
  };

  return {
    collection: SYNC_DESIGNS,

    retryReasons: [BACKDROP_NOT_WHOLE],

    async unsent(limit) {
      const local = notKeptLocal(SYNC_DESIGNS);
      const rows = await selectSql<Fields>(
        `SELECT * FROM ${PAGE} WHERE ${UNSENT} AND ${local.query} LIMIT ?`,
        [...local.params, limit],
      );
      const found: LocalVersion[] = [];
      for (const row of rows) {
        const components = await selectSql<Fields>(
          `SELECT * FROM ${COMPONENTS} WHERE "confId" = ? ORDER BY rowid`,
          [row.id],
        );
        // The image's chunks go first: the design names them once they are stored.
        found.push(localVersion(row, components, await shareBackdrop(ctx, row.bg)));
      }
      return found;
    },

    async apply(remote: RemoteVersion, own: boolean) {
      const refusal = designRefusal(remote.id, remote.fields);
      if (refusal) return { skip: refusal };
      const id = remote.id;
      const page = remote.fields.page as Fields;
      const components = remote.fields.components as Fields[];
      await addMissingColumns(PRINT_CONFIG, textColumns([page]));
      if (components.length > 0)
        await addMissingColumns(PRINT_CONFIG_COMPONENTS, textColumns(components));
      const same = sameValues(page);
      const ids = idList(components);
      const sameDesign = {
        query: `${same.query} AND ${COMPONENT_IDS} IS ?`,
        params: [...same.params, id, ids],
      };
      const updateOn = timeMs(remote.updateTime);
      if (own) {
        const [local] = await selectSql<Fields>(
          `SELECT "id" FROM ${PAGE} WHERE "id" = ? AND ${UNSENT}`,
          [id],
        );
        // This desk's own version came back: a later save here stays waiting on top of it.
        if (local)
          return [
            {
              query: `UPDATE ${PAGE} SET "updateOn" = ? WHERE "id" = ? AND ${UNSENT} AND ${sameDesign.query}`,
              params: [updateOn, id, ...sameDesign.params],
            },
          ];
      }
      // Nothing of the design is stored before its image is here whole.
      const backdrop = await fetchBackdrop(ctx, id, remote.fields.backdrop ?? null);
      if ('skip' in backdrop) return backdrop;
      const pageJson = jsonOfColumns(withoutColumns(await columnsOf(PRINT_CONFIG), []));
      const compJson = jsonOfColumns(await columnsOf(PRINT_CONFIG_COMPONENTS));
      const write = new WriteQuery(PRINT_CONFIG);
      const insertComponent = new WriteQuery(PRINT_CONFIG_COMPONENTS);
      const stored = { ...page, updateOn };
      return [
        {
          query: `INSERT INTO "${SYNC_CONFLICT}" ("collection", "docId", "confId", "mine", "theirsTime", "createOn") SELECT ?, "id", "id", json_object('page', ${pageJson.query}, 'components', (SELECT json_group_array(json(c)) FROM (SELECT ${compJson.query} AS c FROM ${COMPONENTS} WHERE "confId" = ? ORDER BY rowid))), ?, ? FROM ${PAGE} WHERE "id" = ? AND ${UNSENT} AND NOT (${sameDesign.query})`,
          params: [
            SYNC_DESIGNS,
            ...pageJson.params,
            ...compJson.params,
            id,
            remote.updateTime,
            ctx.now(),
            id,
            ...sameDesign.params,
          ],
        },
        write.getUQuery(stored, { id }),
        write.getIQueryUnlessPresent({ id, ...stored }, { id }),
        { query: `DELETE FROM ${COMPONENTS} WHERE "confId" = ?`, params: [id] },
        ...components.map((comp) => insertComponent.getIQuery({ ...comp, confId: id, updateOn })),
        ...backdrop,
      ] satisfies BuiltQuery[];
    },
  };
}
