import { describe, expect, it, vi } from 'vitest';
import { takeFirstAddress } from '@/shell/first-address';

describe('takeFirstAddress', () => {
  it.each([
    ['/', ['/usr/0/signin']],
    ['/usr/0/signin', undefined],
    ['/app/0/home', undefined],
    ['/usr/0/signin/', undefined],
  ])('at %s replaces the address with %j', (pathname, replaced) => {
    const replaceState = vi.fn();
    takeFirstAddress({ pathname }, { replaceState });
    expect(replaceState.mock.calls[0]?.slice(2)).toEqual(replaced);
  });
});
