import { afterEach, describe, expect, it, vi } from 'vitest';
import { mintId } from '@/cloud/mint-id';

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

  it('gives each of the 62 characters for its byte, in the order A–Z, a–z, 0–9', () => {
    // Each identifier takes the first 20 bytes of its draw: 0..19, 20..39, 40..59, 42..61.
    const firsts = [0, 20, 40, 42];
    const draws = firsts.map((first) => Array.from({ length: 40 }, (_, i) => (first + i) % 62));
    vi.spyOn(globalThis.crypto, 'getRandomValues').mockImplementation(((bytes: Uint8Array) => {
      bytes.set(draws.shift()!);
      return bytes;
    }) as typeof crypto.getRandomValues);
    expect(firsts.map(() => mintId('APP_IDS'))).toEqual([
      'ABCDEFGHIJKLMNOPQRST',
      'UVWXYZabcdefghijklmn',
      'opqrstuvwxyz01234567',
      'qrstuvwxyz0123456789',
    ]);
  });
});
