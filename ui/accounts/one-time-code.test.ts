import { describe, expect, it } from 'vitest';
import { makeOneTimeCode } from '@/accounts/one-time-code';

describe('makeOneTimeCode', () => {
  it.each([
    [0, '11111'],
    [0.00001, '11112'],
    [0.5, '16111'],
    [0.123456, '12346'],
    [(2 ** 32 - 1) / 2 ** 32, '21111'],
  ])('r = %s gives %s', (r, code) => {
    expect(makeOneTimeCode(() => r)).toBe(code);
  });

  it('draws five-digit codes from 11111 to 21111 from the platform source', () => {
    for (let i = 0; i < 2000; i++) {
      const code = makeOneTimeCode();
      expect(code).toMatch(/^\d{5}$/);
      expect(Number(code)).toBeGreaterThanOrEqual(11111);
      expect(Number(code)).toBeLessThanOrEqual(21111);
    }
  });
});
