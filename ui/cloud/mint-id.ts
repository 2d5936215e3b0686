// Identifiers made on the device: 20 characters of A–Z, a–z, 0–9, each uniformly likely,
// in the form the document store gives new documents.
import type { CollectionName } from '@/cloud/firestore-client';

export const ID_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
export const ID_LENGTH = 20;

/** 248 is the largest multiple of 62 within a byte; bytes from it on are skipped. */
const BYTE_LIMIT = Math.floor(256 / ID_ALPHABET.length) * ID_ALPHABET.length;
const BYTES_PER_DRAW = 40;

function randomBytes(count: number): Uint8Array {
  const bytes = new Uint8Array(count);
  if (globalThis.crypto?.getRandomValues) return globalThis.crypto.getRandomValues(bytes);
  for (let i = 0; i < count; i++) bytes[i] = Math.floor(Math.random() * 256);
  return bytes;
}

/**
 * A new identifier for a document of `collection` under the company document. The collection
 * only says where such a document would live: nothing is sent and nothing is written.
 */
export function mintId(collection: CollectionName | string): string {
  void collection;
  let id = '';
  while (id.length < ID_LENGTH) {
    for (const byte of randomBytes(BYTES_PER_DRAW)) {
      if (id.length >= ID_LENGTH) break;
      if (byte < BYTE_LIMIT) id += ID_ALPHABET[byte % ID_ALPHABET.length];
    }
  }
  return id;
}
