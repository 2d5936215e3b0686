// Reads and writes of the remote document store under a company document. Errors of the
// store are not caught here: they reach the caller.
import {
  collection,
  deleteDoc,
  doc,
  getDoc,
  getDocs,
  query,
  setDoc,
  where,
  type DocumentData,
  type QuerySnapshot,
} from 'firebase/firestore/lite';
import {
  APP_COMPANY_DETAIL,
  readSetting,
  sessionCompanyId,
  writeSetting,
} from '@/storage/settings-store';
import {
  COLLECTIONS,
  companyDoc,
  companyDocOf,
  type CollectionName,
} from '@/cloud/firestore-client';

/** A document's fields with `id` set to the document id; empty when there was no document. */
export type StoredDoc = Record<string, unknown>;

export const INVALID_DOCUMENT_ID = 'A document id must be non-empty text without "/"';

/**
 * Refuses an id that is not exactly one path segment, so that an id from outside cannot point
 * a read or write at another document, and so a bad id fails before anything is changed.
 */
function checkDocumentId(id: string): string {
  if (typeof id !== 'string' || id === '' || id.includes('/')) throw new Error(INVALID_DOCUMENT_ID);
  return id;
}

/** {collection}/{id} under the session company's document; an empty record when it is missing. */
export async function readDoc(collectionName: CollectionName, id: string): Promise<StoredDoc> {
  const snapshot = await getDoc(doc(companyDoc(), collectionName, checkDocumentId(id)));
  return snapshot.exists() ? { ...snapshot.data(), id } : {};
}

/** Each document of a query result, in order, as its fields plus `id`. */
export function snapshotToList(result: QuerySnapshot<DocumentData>): StoredDoc[] {
  return result.docs.map((document) => ({ ...document.data(), id: document.id }));
}

/** The session company's detail document, or an empty record. */
export function readCompanyDetail(): Promise<StoredDoc> {
  return readDoc(COLLECTIONS.APP_COMPANY_DETAIL, sessionCompanyId());
}

/** Fetches the company detail into the settings store, an empty record included. */
export async function cacheCompanyDetail(): Promise<void> {
  writeSetting(APP_COMPANY_DETAIL, await readCompanyDetail());
}

function hasFields(value: unknown): value is StoredDoc {
  return (
    typeof value === 'object' &&
    value !== null &&
    !Array.isArray(value) &&
    Object.keys(value).length > 0
  );
}

/** The cached company detail; fetched first while the cache holds no fields. */
export async function companyDetail(): Promise<StoredDoc> {
  const cached = readSetting<unknown>(APP_COMPANY_DETAIL);
  if (hasFields(cached)) return cached;
  await cacheCompanyDetail();
  return readSetting<StoredDoc>(APP_COMPANY_DETAIL);
}

/**
 * Makes deviceId the one device log document of the account `iid` in the company: deletes the
 * account's documents one at a time, then writes deviceId with exactly `iid`, `cid`, `updateOn`.
 * A failure part-way leaves the documents deleted so far deleted.
 */
export async function putDeviceLog(
  companyId: string,
  deviceId: string,
  iid: string | number,
): Promise<void> {
  checkDocumentId(deviceId);
  const deviceLog = collection(
    companyDocOf(checkDocumentId(companyId)),
    COLLECTIONS.APP_LOG_HISTORY,
  );
  const earlier = snapshotToList(await getDocs(query(deviceLog, where('iid', '==', iid))));
  for (const entry of earlier) {
    await deleteDoc(doc(deviceLog, String(entry.id)));
  }
  await setDoc(doc(deviceLog, deviceId), { iid, cid: companyId, updateOn: Date.now() });
}
