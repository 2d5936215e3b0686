import { afterEach, describe, expect, it, vi } from 'vitest';
import { ID_ALPHABET, mintId } from '@/cloud/mint-id';

describe('mintId', () => {
  afterEach(() => vi.restoreAllMocks());

  it('gives different 20-character identifiers of A–Z, a–z, 0–9 without any request', () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const ids = ['PRINT_CONFIG', 'APP_IDS', 'APP_LOG_HISTORY', 'anything'].flatMap((c) => [
      mintId(c),
      mintId(c),
    ]);
    for (const id of ids) expect(id).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(new Set(ids).size).toBe(ids.length);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it('maps bytes below 248 by their remainder of 62 and skips the rest, drawing again when short', () => {
    const draws = [
      // 248..255 are skipped; 0 -> A, 61 -> 9, 62 -> A, 247 -> 247 % 62 = 61 -> 9.
      [248, 255, 0, 61, 62, 247, ...new Array(34).fill(250)],
      new Array(40).fill(26), // a
    ];
    vi.spyOn(globalThis.crypto, 'getRandomValues').mockImplementation(((bytes: Uint8Array) => {
      bytes.set(draws.shift()!);
      return bytes;
    }) as typeof crypto.getRandomValues);
    expect(mintId('APP_IDS')).toBe('A9A9' + 'a'.repeat(16));
  });

  it('uses the 62-character alphabet in its order', () => {
    expect(ID_ALPHABET).toBe('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789');
  });
});
