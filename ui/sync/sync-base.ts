// SYNC_BASE and SYNC_SKIPPED rows: the version each shared document was last reconciled at, and
// the documents left aside with the reason.
import { selectSql } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import { SYNC_BASE, SYNC_SKIPPED } from '@/sync/sync-schema';

/** Update time of the reconciled version per id (ids without one are absent). */
export async function basesOf(
  collection: string,
  ids: readonly string[],
): Promise<Map<string, string>> {
  const bases = new Map<string, string>();
  for (let start = 0; start < ids.length; start += 500) {
    const part = ids.slice(start, start + 500);
    const rows = await selectSql<{ id: string; updateTime: string }>(
      `SELECT "id", "updateTime" FROM "${SYNC_BASE}" WHERE "collection" = ? AND "id" IN (${part.map(() => '?').join(', ')})`,
      [collection, ...part],
    );
    for (const row of rows) bases.set(row.id, row.updateTime);
  }
  return bases;
}

/** Records the version reconciled with; `mine` when this desk wrote it. */
export function setBase(
  collection: string,
  id: string,
  updateTime: string,
  mine: boolean,
): BuiltQuery {
  return {
    query: `INSERT OR REPLACE INTO "${SYNC_BASE}" ("collection", "id", "updateTime", "mine") VALUES (?, ?, ?, ?)`,
    params: [collection, id, updateTime, mine ? 1 : 0],
  };
}

export function dropBase(collection: string, id: string): BuiltQuery {
  return {
    query: `DELETE FROM "${SYNC_BASE}" WHERE "collection" = ? AND "id" = ?`,
    params: [collection, id],
  };
}

export function skipDocument(
  collection: string,
  id: string,
  direction: 'pull' | 'push',
  reason: string,
  updateTime: string | null,
): BuiltQuery {
  return {
    query: `INSERT OR REPLACE INTO "${SYNC_SKIPPED}" ("collection", "docId", "direction", "reason", "updateTime") VALUES (?, ?, ?, ?, ?)`,
    params: [collection, id, direction, reason, updateTime],
  };
}

/** A document pulled and stored: it is no longer left aside. */
export function unskipPulled(collection: string, id: string): BuiltQuery {
  return {
    query: `DELETE FROM "${SYNC_SKIPPED}" WHERE "collection" = ? AND "docId" = ? AND "direction" = 'pull'`,
    params: [collection, id],
  };
}

/** The ids of pulled documents left aside for one of `reasons`. */
export async function skippedPulls(
  collection: string,
  reasons: readonly string[],
): Promise<string[]> {
  if (reasons.length === 0) return [];
  const rows = await selectSql<{ docId: string }>(
    `SELECT "docId" FROM "${SYNC_SKIPPED}" WHERE "collection" = ? AND "direction" = 'pull' AND "reason" IN (${reasons.map(() => '?').join(', ')}) ORDER BY "docId"`,
    [collection, ...reasons],
  );
  return rows.map((row) => row.docId);
}
