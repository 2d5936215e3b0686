// Whether the session company is shared between desks right now, and what a save must do then.
// The sharing engine turns the switch on for the company it runs for; with it off (the default)
// saves send exactly the statements they send without sharing.
//
// A screen opened on a version of a row keeps it while another desk's version may arrive. Its
// save then must not overwrite that version unseen: saves of rows that have an id pass the
// `updateOn` they loaded, and when the stored row now holds another desk's version the saved
// values go to SYNC_CONFLICT instead (one transaction with the save), for USE MINE or KEEP THEIRS.
import { sessionCompanyId } from '@/storage/settings-store';
import { quoteIdentifier } from '@/storage/sql-identifier';
import type { BuiltQuery } from '@/storage/write-query';

export const SYNC_DESIGNS = 'SYNC_DESIGNS';
export const SYNC_RECORDS = 'SYNC_RECORDS';

/** Per shared document: the update time of the version reconciled with, and whether it is ours. */
export const SYNC_BASE = 'SYNC_BASE';
/** This desk's versions that lost to another desk's, kept until USE MINE or KEEP THEIRS. */
export const SYNC_CONFLICT = 'SYNC_CONFLICT';

export const STALE_SAVE =
  'Another desk changed this while it was open here: your version is kept under the collisions to REVIEW';

let shared: { companyId: string; onSaved: () => void } | null = null;

export function switchSharingOn(companyId: string, onSaved: () => void): void {
  shared = { companyId, onSaved };
}

export function switchSharingOff(companyId: string): void {
  if (shared?.companyId === companyId) shared = null;
}

/** True while the session company is shared between desks. */
export function sharingOn(): boolean {
  return shared !== null && shared.companyId === sessionCompanyId();
}

/** Tells the sharing engine a save happened (nothing when sharing is off). */
export function noteSaved(): void {
  if (sharingOn()) shared?.onSaved();
}

/**
 * The condition "row `id` of `table` now holds another desk's version than the `loaded` one":
 * acknowledged (updateOn above 0), different from what the screen loaded, and not this desk's own
 * version coming back acknowledged.
 */
export function staleCondition(
  collection: string,
  table: string,
  id: string,
  loaded: unknown,
): BuiltQuery {
  return {
    query: `EXISTS (SELECT 1 FROM ${quoteIdentifier(table)} WHERE "id" = ? AND "updateOn" > 0 AND "updateOn" IS NOT ? AND NOT EXISTS (SELECT 1 FROM "${SYNC_BASE}" WHERE "collection" = ? AND "id" = ? AND "mine" = 1))`,
    params: [id, typeof loaded === 'number' ? loaded : 0, collection, id],
  };
}

/** Copies `mine` into SYNC_CONFLICT when `stale` holds (statement of the save's transaction). */
export function keepStaleSave(
  collection: string,
  id: string,
  confId: string,
  mine: unknown,
  stale: BuiltQuery,
): BuiltQuery {
  return {
    query: `INSERT INTO "${SYNC_CONFLICT}" ("collection", "docId", "confId", "mine", "theirsTime", "createOn") SELECT ?, ?, ?, ?, NULL, ? WHERE ${stale.query}`,
    params: [collection, id, confId, JSON.stringify(mine), Date.now(), ...stale.params],
  };
}

/** `statement` (an UPDATE or DELETE with a WHERE) taking effect only while `stale` does not hold. */
export function unlessStale(statement: BuiltQuery, stale: BuiltQuery): BuiltQuery {
  return {
    query: `${statement.query} AND NOT ${stale.query}`,
    params: [...statement.params, ...stale.params],
  };
}
