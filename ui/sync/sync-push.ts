// Sends the versions written on this desk. Every write carries a precondition on the version it
// was based on (its update time, or "does not exist yet"), so the service never keeps a version
// that overwrote one its writer had not seen. When a commit's precondition fails, its documents
// are fetched: this desk's own earlier write (an answer lost) is adopted, another desk's version
// is stored here with the local one kept in the conflicts, and what is left is sent again.
import { FirestoreRestError, type FsWrite } from '@/cloud/firestore-rest';
import { execBatch } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import { timeMs } from '@/sync/firestore-value';
import { basesOf, dropBase, setBase, skipDocument } from '@/sync/sync-base';
import { applyDocument } from '@/sync/sync-pull';
import {
  documentName,
  type LocalVersion,
  type SyncContext,
  type SyncKind,
} from '@/sync/sync-context';

export interface PushOptions {
  /** Writes per commit (the service takes at most 500). */
  maxWrites: number;
  /** Request body bytes per commit (the service takes at most 10 MiB). */
  maxBytes: number;
  /** A document larger than this stays on this desk (the service keeps at most 1 MiB). */
  maxDocumentBytes: number;
}

export const PUSH_LIMITS: PushOptions = {
  maxWrites: 500,
  maxBytes: 9 * 1024 * 1024,
  maxDocumentBytes: 1_000_000,
};

export const TOO_LARGE = 'larger than a shared document may be: it stays on this desk';

export interface PushResult {
  sent: number;
  /** Documents found changed by another desk (stored here, mine kept when it differed). */
  reconciled: number;
}

/** The service's answer when a write's precondition on the stored version failed. */
export function isPreconditionFailure(error: unknown): boolean {
  return (
    error instanceof FirestoreRestError &&
    (error.status === 'FAILED_PRECONDITION' ||
      error.status === 'ALREADY_EXISTS' ||
      error.status === 'NOT_FOUND')
  );
}

function writeOf(
  ctx: SyncContext,
  kind: SyncKind,
  version: LocalVersion,
  base: string | undefined,
): FsWrite {
  return {
    update: { name: documentName(ctx, kind.collection, version.id), fields: version.fields },
    updateTransforms: [{ fieldPath: 'syncTime', setToServerValue: 'REQUEST_TIME' }],
    currentDocument: base ? { updateTime: base } : { exists: false },
  };
}

/** Groups writes into commits within the limits, in order. */
function commits(writes: FsWrite[], options: PushOptions): FsWrite[][] {
  const groups: FsWrite[][] = [];
  let bytes = 0;
  for (const write of writes) {
    const size = JSON.stringify(write).length;
    const current = groups[groups.length - 1];
    if (!current || current.length >= options.maxWrites || bytes + size > options.maxBytes) {
      groups.push([write]);
      bytes = size;
    } else {
      current.push(write);
      bytes += size;
    }
  }
  return groups;
}

/**
 * After a failed precondition: each document whose stored version is not the one the write was
 * based on is reconciled as a pull would store it. Answers how many were.
 */
async function reconcile(
  ctx: SyncContext,
  kind: SyncKind,
  writes: FsWrite[],
  bases: Map<string, string>,
): Promise<number> {
  const names = writes.map((write) => write.update.name);
  const answer = await ctx.transport.batchGet(names);
  kind.startPage?.();
  let reconciled = 0;
  for (const item of answer) {
    const name = 'found' in item ? item.found.name : item.missing;
    const id = name.slice(name.lastIndexOf('/') + 1);
    const base = bases.get(id);
    if ('missing' in item) {
      if (base !== undefined) {
        await execBatch([dropBase(kind.collection, id)]);
        reconciled += 1;
      }
      continue;
    }
    if (item.found.updateTime === base) continue;
    await execBatch(await applyDocument(ctx, kind, item.found));
    reconciled += 1;
  }
  return reconciled;
}

/** Sends everything waiting of one kind, in rounds, until nothing is left or a round fails. */
export async function pushKind(
  ctx: SyncContext,
  kind: SyncKind,
  options: PushOptions = PUSH_LIMITS,
  maxRounds = 50,
): Promise<PushResult> {
  const result: PushResult = { sent: 0, reconciled: 0 };
  for (let round = 0; round < maxRounds; round += 1) {
    const versions = await kind.unsent(options.maxWrites);
    if (versions.length === 0) break;
    const bases = await basesOf(
      kind.collection,
      versions.map((version) => version.id),
    );
    const byName = new Map<string, LocalVersion>();
    const writes: FsWrite[] = [];
    const tooLarge: BuiltQuery[] = [];
    for (const version of versions) {
      const write = writeOf(ctx, kind, version, bases.get(version.id));
      if (JSON.stringify(write).length > options.maxDocumentBytes) {
        tooLarge.push(skipDocument(kind.collection, version.id, 'push', TOO_LARGE, null));
        continue;
      }
      byName.set(write.update.name, version);
      writes.push(write);
    }
    if (tooLarge.length > 0) await execBatch(tooLarge);
    let progressed = tooLarge.length > 0;
    for (const group of commits(writes, options)) {
      try {
        const answer = await ctx.transport.commit(group);
        const statements = group.flatMap((write, index) => {
          const updateTime = answer.writeResults?.[index]?.updateTime ?? answer.commitTime;
          const version = byName.get(write.update.name)!;
          return [
            version.clear(timeMs(updateTime)),
            setBase(kind.collection, version.id, updateTime, true),
          ];
        });
        await execBatch(statements);
        result.sent += group.length;
        progressed = true;
      } catch (error) {
        if (!isPreconditionFailure(error)) throw error;
        const reconciled = await reconcile(ctx, kind, group, bases);
        result.reconciled += reconciled;
        progressed ||= reconciled > 0;
      }
    }
    if (!progressed)
      throw new Error('The document store refused the shared versions without saying why');
  }
  return result;
}
