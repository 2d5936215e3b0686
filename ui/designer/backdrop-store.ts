// Backdrop images of print configurations, kept in the company database (table
// PRINT_CONFIG_BACKDROP, created on demand) so a design shows its scan again after a restart.
// A page's `bg` names its image by the reference "backdrop:" + the image's id.
import { mintId } from '@/cloud/mint-id';
import { execSql, selectSql } from '@/storage/company-db';
import { WriteQuery, type BuiltQuery } from '@/storage/write-query';
import { unlessStale } from '@/storage/sharing-switch';
import { decodeImage, type EncodedImage } from '@/designer/backdrop-bytes';

export const PRINT_CONFIG_BACKDROP = 'PRINT_CONFIG_BACKDROP';
export const BACKDROP_REFERENCE_PREFIX = 'backdrop:';

const CREATE_BACKDROP_TABLE =
  `CREATE TABLE IF NOT EXISTS "${PRINT_CONFIG_BACKDROP}" (` +
  '"id" TEXT PRIMARY KEY NOT NULL, "confId" TEXT, "contentType" TEXT, "imageBase64" TEXT)';

/** A reference for an image about to be stored; nothing is written until the page is saved. */
export function newBackdropReference(): string {
  return BACKDROP_REFERENCE_PREFIX + mintId(PRINT_CONFIG_BACKDROP);
}

/** The image id a `bg` names, or null when it is no backdrop reference (say an old object URL). */
export function backdropIdOf(bg: string | null | undefined): string | null {
  if (typeof bg !== 'string' || !bg.startsWith(BACKDROP_REFERENCE_PREFIX)) return null;
  return bg.slice(BACKDROP_REFERENCE_PREFIX.length) || null;
}

/**
 * The statements that make `reference`'s image the one stored for the configuration `confId`,
 * in place of any it had before. They belong in the same transaction as the page's components;
 * with `unless` (a condition with its parameters) they change nothing while it holds.
 */
export function storeBackdropStatements(
  reference: string,
  image: EncodedImage,
  confId: string,
  unless?: BuiltQuery,
): BuiltQuery[] {
  const id = backdropIdOf(reference);
  if (!id) throw new Error(`Not a backdrop reference: ${reference}`);
  const row = { id, confId, contentType: image.contentType, imageBase64: image.base64 };
  const write = new WriteQuery(PRINT_CONFIG_BACKDROP);
  const remove = {
    query: `DELETE FROM "${PRINT_CONFIG_BACKDROP}" WHERE "confId" = ?`,
    params: [confId],
  };
  return [
    { query: CREATE_BACKDROP_TABLE, params: [] },
    unless ? unlessStale(remove, unless) : remove,
    unless ? write.getIQueryUnless(row, unless) : write.getIQuery(row),
  ];
}

/** The image `bg` refers to, or null when it names none that is stored. */
export async function readBackdrop(bg: string): Promise<Blob | null> {
  const id = backdropIdOf(bg);
  if (!id) return null;
  await execSql(CREATE_BACKDROP_TABLE);
  const [row] = await selectSql<EncodedImage>(
    `SELECT "contentType", "imageBase64" AS "base64" FROM "${PRINT_CONFIG_BACKDROP}" WHERE "id" = ?`,
    [id],
  );
  return row ? decodeImage({ contentType: row.contentType ?? '', base64: row.base64 ?? '' }) : null;
}
