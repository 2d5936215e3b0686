// What a collision is about, in one line of the Company page: the design's name, or for a
// record the form's name and the values this desk kept.
import { identifierKey } from '@/storage/sql-identifier';
import type { SyncConflict } from '@/sync/sync-conflicts';
import { SYNC_DESIGNS } from '@/sync/sync-context';

/** Columns of every record table that say nothing about its content. */
const BOOKKEEPING = new Set(['id', 'cid', 'updateOn'].map(identifierKey));

/** `designName` gives a stored design's name by its id (undefined when it is not stored here). */
export function conflictSummary(
  conflict: SyncConflict,
  designName: (id: string) => string | undefined,
): string {
  if (conflict.collection === SYNC_DESIGNS) {
    const kept = (conflict.mine as { page?: { configName?: unknown } }).page?.configName;
    return `Design ${String(kept ?? designName(conflict.docId) ?? conflict.docId)}`;
  }
  const form = designName(String(conflict.confId)) ?? 'Record';
  const values = Object.entries(conflict.mine)
    .filter(
      ([name, value]) => !BOOKKEEPING.has(identifierKey(name)) && value !== null && value !== '',
    )
    .map(([, value]) => String(value));
  return `${form}: ${values.join(' · ')}`;
}
