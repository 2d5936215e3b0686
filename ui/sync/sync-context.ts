// What every part of one company's sharing works with: the service, the company it was started
// for, this desk's id, and the shape shared by designs and records on their way in and out.
import type { FirestoreTransport, FsFields } from '@/cloud/firestore-rest';
import { companyDocumentName } from '@/cloud/firestore-rest';
import type { BuiltQuery } from '@/storage/write-query';
import { SYNC_DESIGNS, SYNC_RECORDS } from '@/storage/sharing-switch';
import { toFsFields, type PlainValue } from '@/sync/firestore-value';

/** The mapping of rows to documents this desk writes; a document of a higher one waits. */
export const MAPPING_VERSION = 1;

export { SYNC_DESIGNS, SYNC_RECORDS };
export type SharedCollection = typeof SYNC_DESIGNS | typeof SYNC_RECORDS;

export interface SyncContext {
  transport: FirestoreTransport;
  companyId: string;
  /** This desk's device id: the `by` of what it writes. */
  deskId: string;
  /** Device time in milliseconds (informational `updateOn` of documents, conflict times). */
  now(): number;
}

/** A shared document's fields: `content`, then this desk's time of writing, its id and the mapping. */
export function documentFields(ctx: SyncContext, content: Record<string, unknown>): FsFields {
  return toFsFields({ ...content, updateOn: ctx.now(), by: ctx.deskId, v: MAPPING_VERSION });
}

export function companyParent(ctx: SyncContext): string {
  return companyDocumentName(ctx.transport, ctx.companyId);
}

export function documentName(ctx: SyncContext, collection: SharedCollection, id: string): string {
  return `${companyParent(ctx)}/${collection}/${id}`;
}

/** The last segment of a document name. */
export function documentId(name: string): string {
  return name.slice(name.lastIndexOf('/') + 1);
}

/** A pulled (or fetched) document: its id, the time of its version and its plain fields. */
export interface RemoteVersion {
  id: string;
  updateTime: string;
  fields: Record<string, PlainValue>;
}

/** A locally written version waiting to be sent. */
export interface LocalVersion {
  id: string;
  /** The document's fields but the server-set `syncTime`. */
  fields: FsFields;
  /**
   * Marks the row shared at `updateOnMs`, only while it still holds exactly what was sent (a
   * save since then keeps it waiting).
   */
  clear(updateOnMs: number): BuiltQuery;
}

/** Designs and records as the engine moves them. */
export interface SyncKind {
  collection: SharedCollection;
  /** Up to `limit` rows written here and not yet acknowledged. */
  unsent(limit: number): Promise<LocalVersion[]>;
  /**
   * The statements storing `remote` (one transaction with its base and the pull's cursor). A
   * waiting local version that differs is copied into the conflicts first, in the same
   * statements; `own` (this desk wrote it) keeps a later local edit waiting instead. Null when
   * the document cannot be stored here: the caller records it as skipped.
   */
  apply(remote: RemoteVersion, own: boolean): Promise<BuiltQuery[] | { skip: string }>;
  /** Reasons for leaving a pulled document aside that may pass: such documents are read again. */
  retryReasons?: readonly string[];
  /** A page of pulled documents begins: what was read of the tables for the last one is stale. */
  startPage?(): void;
}
