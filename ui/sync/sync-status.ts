// The state of sharing in words, as the Company page shows it.
import { selectSql } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { PRINT_CONFIG } from '@/designer/print-config';
import { UNSENT } from '@/sync/local-rows';
import { recordTables, SYNC_CONFLICT } from '@/sync/sync-schema';

export interface SyncCounts {
  /** Designs and records written here and not yet acknowledged. */
  waiting: number;
  /** Local versions that lost to another desk's and wait for USE MINE or KEEP THEIRS. */
  conflicts: number;
}

/**
 * How the last cycle went: it reached the service, or could not reach it, or the service refused
 * it (a sign-in no longer valid, a membership removed) with its reason.
 */
export type Connection = 'online' | 'offline' | { refused: string };

/** The last word of the state while collisions wait: the card makes it the button that lists them. */
export const REVIEW = 'REVIEW';

function changes(count: number): string {
  return count === 1 ? '1 change' : `${count} changes`;
}

/**
 * "Shared: up to date", "Offline: 35 changes waiting", "2 changes collided with another desk's —
 * REVIEW"; a refusal says so with the service's reason, never as "Shared".
 */
export function statusText(connection: Connection, counts: SyncCounts): string {
  if (counts.conflicts > 0)
    return `${changes(counts.conflicts)} collided with another desk's — ${REVIEW}`;
  if (connection === 'offline') return `Offline: ${changes(counts.waiting)} waiting`;
  if (typeof connection === 'object')
    return `Not shared, the store refused: ${connection.refused} (${changes(counts.waiting)} waiting)`;
  if (counts.waiting > 0) return `Shared: ${changes(counts.waiting)} waiting`;
  return 'Shared: up to date';
}

async function countOf(query: string): Promise<number> {
  const [row] = await selectSql<{ n: unknown }>(query);
  return Number(row?.n ?? 0) || 0;
}

export async function syncCounts(): Promise<SyncCounts> {
  let waiting = await countOf(
    `SELECT count(*) AS "n" FROM ${quoteIdentifier(PRINT_CONFIG)} WHERE ${UNSENT}`,
  );
  for (const table of await recordTables())
    waiting += await countOf(
      `SELECT count(*) AS "n" FROM ${quoteIdentifier(table)} WHERE ${UNSENT}`,
    );
  const conflicts = await countOf(`SELECT count(*) AS "n" FROM "${SYNC_CONFLICT}"`);
  return { waiting, conflicts };
}
