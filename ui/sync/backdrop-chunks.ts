// Backdrop images travel beside their design as write-once documents
// SYNC_BACKDROPS/{image id}_{n}, each holding about 512 KiB of the image (`data`, bytes). Every
// chosen image gets a new id, so a chunk never changes: chunks are written before the design
// that names them (a crash between leaves chunks the next attempt finds and keeps), and a desk
// that pulls the design fetches the chunks of an image it does not hold yet and stores the image
// only once its size, its number of chunks and its SHA-256 are those the design names.
import { execBatch, selectSql } from '@/storage/company-db';
import type { BuiltQuery } from '@/storage/write-query';
import {
  BACKDROP_REFERENCE_PREFIX,
  backdropIdOf,
  PRINT_CONFIG_BACKDROP,
  storeBackdropStatements,
} from '@/designer/backdrop-store';
import type { FsValue } from '@/cloud/firestore-rest';
import { base64Bytes, sha256Hex } from '@/lib/base64-bytes';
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
  /** SHA-256 of the image's bytes, 64 lowercase hex digits. */
  sha256: string;
  chunks: number;
}

/**
 * Why a pulled design is not stored yet: its image did not arrive whole. The design waits in
 * SYNC_SKIPPED and is read again at each cycle until it does.
 */
export const BACKDROP_NOT_WHOLE =
  'its backdrop image did not arrive whole (a chunk missing, or its size or SHA-256 not as named)';

function chunkName(ctx: SyncContext, id: string, index: number): string {
  return `${companyParent(ctx)}/${SYNC_BACKDROPS}/${id}_${index}`;
}

function byteLength(base64: string): number {
  const padding = base64.endsWith('==') ? 2 : base64.endsWith('=') ? 1 : 0;
  return (base64.length / 4) * 3 - padding;
}

function chunkCount(base64: string): number {
  return Math.max(1, Math.ceil(base64.length / CHUNK_CHARS));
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
  const chunks = chunkCount(image.base64);
  const field = {
    id,
    contentType: image.contentType,
    size: byteLength(image.base64),
    sha256: await sha256Hex(base64Bytes(image.base64)),
    chunks,
  };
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

/** A pulled design's backdrop field: the id and the chunks checked, the rest as it came. */
type PulledBackdrop = Pick<BackdropField, 'id' | 'chunks'> & { [key: string]: PlainValue };

function isBackdropField(value: PlainValue): value is PulledBackdrop {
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
 * True when the reassembled image is the one the field names: its size, its number of chunks,
 * and its SHA-256 when the field has one (a design shared before it was written does not; its
 * image is taken on size and chunks).
 */
async function isWhole(backdrop: PulledBackdrop, base64: string): Promise<boolean> {
  if (backdrop.size !== byteLength(base64) || backdrop.chunks !== chunkCount(base64)) return false;
  if (backdrop.sha256 === undefined || backdrop.sha256 === null) return true;
  return backdrop.sha256 === (await sha256Hex(base64Bytes(base64)));
}

/**
 * The statements storing a pulled design's backdrop when this desk does not hold it yet: its
 * chunks fetched in one read. None when there is no image or it is here already; when the image
 * did not arrive whole, nothing of it is stored and the design waits (`BACKDROP_NOT_WHOLE`).
 */
export async function fetchBackdrop(
  ctx: SyncContext,
  confId: string,
  backdrop: PlainValue,
): Promise<BuiltQuery[] | { skip: string }> {
  if (!isBackdropField(backdrop)) return [];
  if (await storedImage(backdrop.id)) return [];
  const names = Array.from({ length: backdrop.chunks }, (_, n) => chunkName(ctx, backdrop.id, n));
  const found = new Map<string, FsValue | undefined>();
  for (const item of await ctx.transport.batchGet(names))
    if ('found' in item) found.set(item.found.name, item.found.fields?.data);
  const parts: string[] = [];
  for (const name of names) {
    const data = found.get(name);
    if (!data || !('bytesValue' in data)) return { skip: BACKDROP_NOT_WHOLE };
    parts.push(data.bytesValue);
  }
  const image = { contentType: String(backdrop.contentType ?? ''), base64: parts.join('') };
  if (!(await isWhole(backdrop, image.base64))) return { skip: BACKDROP_NOT_WHOLE };
  return storeBackdropStatements(BACKDROP_REFERENCE_PREFIX + backdrop.id, image, confId);
}
