// Backdrop images travel beside their design as write-once documents
// SYNC_BACKDROPS/{image id}_{n}, each holding about 512 KiB of the image (`data`, bytes). Every
// chosen image gets a new id, so a chunk never changes: chunks are written before the design
// that names them (a crash between leaves chunks the next attempt finds and keeps), and a desk
// that pulls the design fetches the chunks of an image it does not hold yet.
import { execBatch, selectSql } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import {
  BACKDROP_REFERENCE_PREFIX,
  backdropIdOf,
  PRINT_CONFIG_BACKDROP,
  storeBackdropStatements,
} from '@/designer/backdrop-store';
import type { FsValue } from '@/cloud/firestore-rest';
import type { PlainValue } from '@/sync/firestore-value';
import { basesOf, setBase } from '@/sync/sync-base';
import { companyParent, type SyncContext } from '@/sync/sync-context';

export const SYNC_BACKDROPS = 'SYNC_BACKDROPS';
/** Base64 characters per chunk: 524,289 bytes, a whole number of 4-character groups. */
export const CHUNK_CHARS = 699_052;

/** What a design document says of its backdrop. */
export interface BackdropField {
  id: string;
  contentType: string;
  /** Bytes of the image. */
  size: number;
  chunks: number;
}

function chunkName(ctx: SyncContext, id: string, index: number): string {
  return `${companyParent(ctx)}/${SYNC_BACKDROPS}/${id}_${index}`;
}

function byteLength(base64: string): number {
  const padding = base64.endsWith('==') ? 2 : base64.endsWith('=') ? 1 : 0;
  return (base64.length / 4) * 3 - padding;
}

async function storedImage(id: string): Promise<{ contentType: string; base64: string } | null> {
  try {
    const [row] = await selectSql<{ contentType: string | null; base64: string | null }>(
      `SELECT "contentType", "imageBase64" AS "base64" FROM "${PRINT_CONFIG_BACKDROP}" WHERE "id" = ?`,
      [id],
    );
    return row?.base64 ? { contentType: row.contentType ?? '', base64: row.base64 } : null;
  } catch {
    // No backdrop table: no design of this desk has an image.
    return null;
  }
}

/**
 * Makes sure the chunks of the image a page's `bg` names are stored by the service, writing the
 * missing ones one per commit. Answers the design's backdrop field, or null without an image here.
 */
export async function shareBackdrop(ctx: SyncContext, bg: unknown): Promise<BackdropField | null> {
  const id = backdropIdOf(typeof bg === 'string' ? bg : null);
  if (!id) return null;
  const image = await storedImage(id);
  if (!image) return null;
  const chunks = Math.max(1, Math.ceil(image.base64.length / CHUNK_CHARS));
  const field = { id, contentType: image.contentType, size: byteLength(image.base64), chunks };
  if ((await basesOf(SYNC_BACKDROPS, [id])).has(id)) return field;
  const names = Array.from({ length: chunks }, (_, n) => chunkName(ctx, id, n));
  const present = new Set(
    (await ctx.transport.batchGet(names)).flatMap((item) =>
      'found' in item ? [item.found.name] : [],
    ),
  );
  for (const [n, name] of names.entries()) {
    if (present.has(name)) continue;
    const data = image.base64.slice(n * CHUNK_CHARS, (n + 1) * CHUNK_CHARS);
    await ctx.transport.commit([
      {
        update: { name, fields: { data: { bytesValue: data } } },
        currentDocument: { exists: false },
      },
    ]);
  }
  await execBatch([setBase(SYNC_BACKDROPS, id, 'stored', true)]);
  return field;
}

function isBackdropField(
  value: PlainValue,
): value is BackdropField & { [key: string]: PlainValue } {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const { id, chunks } = value;
  return (
    typeof id === 'string' &&
    /^[A-Za-z0-9]+$/.test(id) &&
    typeof chunks === 'number' &&
    chunks > 0 &&
    chunks <= 64
  );
}

/**
 * The statements storing a pulled design's backdrop when this desk does not hold it yet: its
 * chunks fetched in one read. None when there is no image, it is here already, or a chunk is
 * missing (the designer then says the image is no longer available).
 */
export async function fetchBackdrop(
  ctx: SyncContext,
  confId: string,
  backdrop: PlainValue,
): Promise<BuiltQuery[]> {
  if (!isBackdropField(backdrop)) return [];
  if (await storedImage(backdrop.id)) return [];
  const names = Array.from({ length: backdrop.chunks }, (_, n) => chunkName(ctx, backdrop.id, n));
  const found = new Map<string, FsValue | undefined>();
  for (const item of await ctx.transport.batchGet(names))
    if ('found' in item) found.set(item.found.name, item.found.fields?.data);
  const parts: string[] = [];
  for (const name of names) {
    const data = found.get(name);
    if (!data || !('bytesValue' in data)) return [];
    parts.push(data.bytesValue);
  }
  const image = { contentType: String(backdrop.contentType ?? ''), base64: parts.join('') };
  return storeBackdropStatements(BACKDROP_REFERENCE_PREFIX + backdrop.id, image, confId);
}
