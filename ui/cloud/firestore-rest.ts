// The Firestore REST calls the desk-sharing engine makes (commit, runQuery, batchGet), at the same
// address as the document store client: the configured emulator host, else the real service.
// The Lite client's batch answers nothing back, so writes whose update times and server-time
// results matter go through here. Every request carries the sync sign-in's token when one is given.
import { appSettings } from '@/lib/settings';
import { joinUrl, postJson } from '@/cloud/json-post';
import { ROOT_COLLECTION } from '@/cloud/firestore-client';

/** A typed value in the REST form: exactly one of these members. */
export type FsValue =
  | { nullValue: null }
  | { booleanValue: boolean }
  | { integerValue: string }
  | { doubleValue: number }
  | { stringValue: string }
  | { timestampValue: string }
  | { referenceValue: string }
  | { bytesValue: string }
  | { arrayValue: { values?: FsValue[] } }
  | { mapValue: { fields?: Record<string, FsValue> } };

export type FsFields = Record<string, FsValue>;

export interface FsDocument {
  name: string;
  fields?: FsFields;
  createTime?: string;
  updateTime?: string;
}

/** A precondition on the document as the writer last saw it. */
export type Precondition = { exists: boolean } | { updateTime: string };

export interface FsWrite {
  update: { name: string; fields: FsFields };
  updateTransforms?: Array<{ fieldPath: string; setToServerValue: 'REQUEST_TIME' }>;
  currentDocument?: Precondition;
}

export interface WriteResult {
  updateTime?: string;
  transformResults?: FsValue[];
}

export interface CommitAnswer {
  writeResults?: WriteResult[];
  commitTime: string;
}

export interface QueryAnswerItem {
  document?: FsDocument;
  readTime?: string;
}

export type BatchGetItem =
  { found: FsDocument; readTime?: string } | { missing: string; readTime?: string };

/** The service's refusal: the canonical status text ("FAILED_PRECONDITION") and the HTTP code. */
export class FirestoreRestError extends Error {
  constructor(
    readonly status: string,
    readonly httpStatus: number,
    message: string,
  ) {
    super(message);
    this.name = 'FirestoreRestError';
  }
}

/** What the engine needs of the service; the REST one below, a fake in tests. */
export interface FirestoreTransport {
  /** projects/{p}/databases/(default)/documents: the prefix of every document name. */
  readonly documentsPath: string;
  commit(writes: FsWrite[]): Promise<CommitAnswer>;
  /** Runs a structured query on the collections directly under `parent` (a document name). */
  runQuery(parent: string, structuredQuery: unknown): Promise<QueryAnswerItem[]>;
  batchGet(names: string[]): Promise<BatchGetItem[]>;
}

/** The bearer token of the signed-in sync account, or null to send none. */
export type TokenSource = () => Promise<string | null>;

/** The service's address: http to the emulator host when one is set, else the real service. */
export function firestoreBaseUrl(): string {
  const host = appSettings().firestoreEmulatorHost;
  return host ? `http://${host}` : 'https://firestore.googleapis.com';
}

async function answerOf<T>(response: Response): Promise<T> {
  const text = await response.text();
  let body: unknown = null;
  try {
    body = text === '' ? null : JSON.parse(text);
  } catch {
    body = null;
  }
  if (response.ok) return body as T;
  const error = (body as { error?: { status?: string; message?: string } } | null)?.error;
  throw new FirestoreRestError(
    error?.status ?? `HTTP_${response.status}`,
    response.status,
    error?.message ?? `The document store answered ${response.status}`,
  );
}

/** The REST transport for the configured project. Nothing is sent until a call. */
export function restTransport(token: TokenSource = async () => null): FirestoreTransport {
  const documentsPath = `projects/${appSettings().firebase.projectId}/databases/(default)/documents`;
  const post = async <T>(path: string, body: unknown): Promise<T> => {
    const bearer = await token();
    const headers: Record<string, string> = bearer ? { Authorization: `Bearer ${bearer}` } : {};
    return answerOf<T>(await postJson(joinUrl(firestoreBaseUrl(), `/v1/${path}`), body, headers));
  };
  return {
    documentsPath,
    commit: (writes) => post<CommitAnswer>(`${documentsPath}:commit`, { writes }),
    runQuery: (parent, structuredQuery) =>
      post<QueryAnswerItem[]>(`${parent}:runQuery`, { structuredQuery }),
    batchGet: (names) => post<BatchGetItem[]>(`${documentsPath}:batchGet`, { documents: names }),
  };
}

/** projects/…/documents/TESSALY/{companyId}: the parent of a company's shared collections. */
export function companyDocumentName(transport: FirestoreTransport, companyId: string): string {
  return `${transport.documentsPath}/${ROOT_COLLECTION}/${companyId}`;
}
