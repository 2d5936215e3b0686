// The versions this desk lost to another desk's, and the two answers to each: USE MINE saves
// mine again as a normal edit (it is then shared as any edit is), KEEP THEIRS lets it go.
import { createTable, execBatch, selectSql, upsertStatements } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import { noteSaved } from '@/storage/sharing-switch';
import {
  savePrintConfig,
  withPageId,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';
import { recordTableName } from '@/records/record-tables';
import { SYNC_CONFLICT } from '@/sync/sync-schema';
import { SYNC_DESIGNS } from '@/sync/sync-context';

export interface SyncConflict {
  id: number;
  collection: string;
  docId: string;
  confId: string | null;
  /** This desk's version as it was stored when another desk's arrived. */
  mine: Record<string, unknown>;
  theirsTime: string | null;
  createOn: number;
}

export const NO_SUCH_CONFLICT = 'That collision has already been settled';

export async function listConflicts(): Promise<SyncConflict[]> {
  const rows = await selectSql<Omit<SyncConflict, 'mine'> & { mine: string }>(
    `SELECT * FROM "${SYNC_CONFLICT}" ORDER BY "id"`,
  );
  return rows.map((row) => ({ ...row, mine: JSON.parse(row.mine) as Record<string, unknown> }));
}

function closing(conflictId: number): BuiltQuery {
  return { query: `DELETE FROM "${SYNC_CONFLICT}" WHERE "id" = ?`, params: [conflictId] };
}

/** KEEP THEIRS: the stored version stays; the kept one is dropped. */
export async function keepTheirs(conflictId: number): Promise<void> {
  await execBatch([closing(conflictId)]);
}

/** USE MINE: saves the kept version again as an edit of this desk, and closes the collision. */
export async function useMine(conflictId: number): Promise<void> {
  const conflict = (await listConflicts()).find((row) => row.id === conflictId);
  if (!conflict) throw new Error(NO_SUCH_CONFLICT);
  if (conflict.collection === SYNC_DESIGNS) {
    const { page, components } = conflict.mine as {
      page: PrintConfig;
      components: PrintComponent[];
    };
    // Saved on top of the version stored now: the one this answer was given about.
    const [current] = await selectSql<{ updateOn: number | null }>(
      'SELECT "updateOn" FROM "PRINT_CONFIG" WHERE "id" = ?',
      [conflict.docId],
    );
    const basedOn = { ...page, id: conflict.docId, updateOn: current?.updateOn ?? 0 };
    await savePrintConfig(withPageId(basedOn), components, () => [closing(conflictId)]);
    return;
  }
  const table = recordTableName(String(conflict.confId));
  const row = { ...conflict.mine, id: conflict.docId };
  // Columns only grow: one the kept version had is still there, unless the table was rebuilt.
  await createTable(table, Object.fromEntries(Object.keys(row).map((name) => [name, 'TEXT'])));
  await execBatch([...upsertStatements(table, row), closing(conflictId)]);
  noteSaved();
}
