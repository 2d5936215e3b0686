// The local tables of sharing, created when a company turns sharing on (and checked at each
// cycle, since record tables are made as designs get their first record). With sharing off none
// of them exists. Each record table gets its newest-first index here (record-order.ts), which
// the record list otherwise makes when it first lists the table.
import { execBatch, selectSql } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import type { BuiltQuery } from '@/storage/write-query';
import { updateOnIndex } from '@/records/record-order';
import { SYNC_BASE, SYNC_CONFLICT } from '@/storage/sharing-switch';

/** Per pulled collection and pass: the position reached (server time and document name). */
export const SYNC_STATE = 'SYNC_STATE';
export { SYNC_BASE, SYNC_CONFLICT };
/** Documents left aside: a newer mapping, a name this desk cannot store, or too large to share. */
export const SYNC_SKIPPED = 'SYNC_SKIPPED';

const TABLES = [
  `CREATE TABLE IF NOT EXISTS "${SYNC_STATE}" ("pass" TEXT PRIMARY KEY NOT NULL, "time" TEXT, "name" TEXT)`,
  `CREATE TABLE IF NOT EXISTS "${SYNC_BASE}" ("collection" TEXT NOT NULL, "id" TEXT NOT NULL, "updateTime" TEXT NOT NULL, "mine" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("collection", "id"))`,
  `CREATE TABLE IF NOT EXISTS "${SYNC_CONFLICT}" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "collection" TEXT NOT NULL, "docId" TEXT NOT NULL, "confId" TEXT, "mine" TEXT NOT NULL, "theirsTime" TEXT, "createOn" INTEGER NOT NULL)`,
  `CREATE TABLE IF NOT EXISTS "${SYNC_SKIPPED}" ("collection" TEXT NOT NULL, "docId" TEXT NOT NULL, "direction" TEXT NOT NULL, "reason" TEXT NOT NULL, "updateTime" TEXT, PRIMARY KEY ("collection", "docId", "direction"))`,
];

/** The record tables of the company database (tbl_ + configuration id). */
export async function recordTables(): Promise<string[]> {
  const rows = await selectSql<{ name: string }>(
    `SELECT "name" FROM sqlite_master WHERE "type" = 'table' AND "name" LIKE 'tbl\\_%' ESCAPE '\\' ORDER BY "name"`,
  );
  return rows.map((row) => row.name);
}

/** The ascending index on `updateOn` earlier builds made here; the newest-first one replaces it. */
function earlierUpdateOnIndex(table: string): BuiltQuery {
  return { query: `DROP INDEX IF EXISTS ${quoteIdentifier(`${table}_updateOn`)}`, params: [] };
}

/** Creates what is missing of the sharing tables and indexes, in one transaction. */
export async function ensureSyncSchema(): Promise<void> {
  const tables = await recordTables();
  await execBatch([
    ...TABLES.map((query) => ({ query, params: [] })),
    ...tables.flatMap((table) => [earlierUpdateOnIndex(table), updateOnIndex(table)]),
  ]);
}
