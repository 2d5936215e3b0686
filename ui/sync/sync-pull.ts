// Pulls one shared collection in pages ordered by server time then name, from the cursor kept
// in SYNC_STATE. Each page is applied together with its cursor in one transaction: a page
// applied means its cursor moved, and a page re-read after a crash changes nothing.
import type { FsDocument, FsValue } from '@/cloud/firestore-rest';
import { execBatch, selectSql } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import { fromFsFields } from '@/sync/firestore-value';
import { basesOf, setBase, skipDocument, skippedPulls, unskipPulled } from '@/sync/sync-base';
import { SYNC_STATE } from '@/sync/sync-schema';
import {
  companyParent,
  documentId,
  documentName,
  type SyncContext,
  type SyncKind,
} from '@/sync/sync-context';

/** The main pass follows the newest writes; the settle pass re-reads behind it for late ones. */
export type PullPass = 'main' | 'settle';

export interface PullOptions {
  pageSize: number;
  /** Only documents whose server time is at most this (RFC 3339); the settle pass's bound. */
  upTo?: string;
}

export interface PullResult {
  /** Documents stored (or left aside) on this desk. */
  applied: number;
  /** The service's time of the last read, or null when nothing answered one. */
  readTime: string | null;
}

interface Cursor {
  time: string;
  name: string;
}

function stateKey(kind: SyncKind, pass: PullPass): string {
  return `${kind.collection}:${pass}`;
}

async function cursorOf(key: string): Promise<Cursor | null> {
  const [row] = await selectSql<Cursor>(
    `SELECT "time", "name" FROM "${SYNC_STATE}" WHERE "pass" = ?`,
    [key],
  );
  return row ?? null;
}

/** The structured query of one page: order by syncTime then name, after the cursor. */
export function pageQuery(
  collection: string,
  cursor: Cursor | null,
  options: PullOptions,
): Record<string, unknown> {
  const query: Record<string, unknown> = {
    from: [{ collectionId: collection }],
    orderBy: [
      { field: { fieldPath: 'syncTime' }, direction: 'ASCENDING' },
      { field: { fieldPath: '__name__' }, direction: 'ASCENDING' },
    ],
    limit: options.pageSize,
  };
  if (options.upTo)
    query.where = {
      fieldFilter: {
        field: { fieldPath: 'syncTime' },
        op: 'LESS_THAN_OR_EQUAL',
        value: { timestampValue: options.upTo },
      },
    };
  if (cursor)
    query.startAt = {
      values: [{ timestampValue: cursor.time }, { referenceValue: cursor.name }],
      before: false,
    };
  return query;
}

function syncTimeOf(document: FsDocument): string | null {
  const value: FsValue | undefined = document.fields?.syncTime;
  return value && 'timestampValue' in value ? value.timestampValue : null;
}

/** The statements storing one pulled document and its base, or leaving it aside. */
export async function applyDocument(
  ctx: SyncContext,
  kind: SyncKind,
  document: FsDocument,
): Promise<BuiltQuery[]> {
  const id = documentId(document.name);
  const updateTime = document.updateTime ?? '';
  const fields = fromFsFields(document.fields ?? {});
  const own = fields.by === ctx.deskId;
  const applied = await kind.apply({ id, updateTime, fields }, own);
  if ('skip' in applied)
    return [skipDocument(kind.collection, id, 'pull', applied.skip, updateTime)];
  return [
    ...applied,
    setBase(kind.collection, id, updateTime, own),
    unskipPulled(kind.collection, id),
  ];
}

/**
 * Reads again the documents this kind left aside for a reason that may pass (`retryReasons`)
 * and stores those that can be stored now (the others stay aside).
 */
export async function retrySkippedPulls(ctx: SyncContext, kind: SyncKind): Promise<void> {
  const ids = await skippedPulls(kind.collection, kind.retryReasons ?? []);
  if (ids.length === 0) return;
  const answer = await ctx.transport.batchGet(
    ids.map((id) => documentName(ctx, kind.collection, id)),
  );
  kind.startPage?.();
  for (const item of answer) {
    // A document gone from the service has nothing left to wait for.
    if ('missing' in item) {
      await execBatch([unskipPulled(kind.collection, documentId(item.missing))]);
      continue;
    }
    await execBatch(await applyDocument(ctx, kind, item.found));
  }
}

/**
 * Stores one page of pulled documents and moves the pass's cursor past its last one, in one
 * transaction. Answers how many documents were stored or left aside.
 */
async function applyPage(
  ctx: SyncContext,
  kind: SyncKind,
  key: string,
  documents: FsDocument[],
): Promise<number> {
  kind.startPage?.();
  const bases = await basesOf(
    kind.collection,
    documents.map((doc) => documentId(doc.name)),
  );
  const statements: BuiltQuery[] = [];
  let applied = 0;
  for (const document of documents) {
    // A version this desk already holds (its own push, or a settle pass re-reading) costs nothing.
    if (bases.get(documentId(document.name)) === document.updateTime) continue;
    statements.push(...(await applyDocument(ctx, kind, document)));
    applied += 1;
  }
  const last = documents[documents.length - 1];
  const time = syncTimeOf(last);
  if (time === null)
    throw new Error(`A shared document has no server time: ${documentId(last.name)}`);
  statements.push({
    query: `INSERT OR REPLACE INTO "${SYNC_STATE}" ("pass", "time", "name") VALUES (?, ?, ?)`,
    params: [key, time, last.name],
  });
  await execBatch(statements);
  return applied;
}

/** Pulls every page past the pass's cursor. */
export async function pullCollection(
  ctx: SyncContext,
  kind: SyncKind,
  pass: PullPass,
  options: PullOptions,
): Promise<PullResult> {
  const key = stateKey(kind, pass);
  let applied = 0;
  let readTime: string | null = null;
  for (;;) {
    const cursor = await cursorOf(key);
    const answer = await ctx.transport.runQuery(
      companyParent(ctx),
      pageQuery(kind.collection, cursor, options),
    );
    readTime = answer.find((item) => item.readTime)?.readTime ?? readTime;
    const documents = answer.flatMap((item) => (item.document ? [item.document] : []));
    if (documents.length === 0) break;
    try {
      applied += await applyPage(ctx, kind, key, documents);
    } catch {
      // A save may have changed a table the page read (a column added) before its batch ran:
      // nothing of the page was stored, so it is read from the tables and stored once more.
      applied += await applyPage(ctx, kind, key, documents);
    }
    if (documents.length < options.pageSize) break;
  }
  return { applied, readTime };
}
