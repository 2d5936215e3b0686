import { describe, expect, it } from 'vitest';
import { coordinate } from '@/designer/coordinate';

describe('coordinate', () => {
  it.each([
    ['a whole number', 40, 40],
    ['a fraction', 12.5, 12.5],
    ['a position left of the page', -3, -3],
    ['zero', 0, 0],
    ['NaN (a field holding no number)', Number.NaN, 0],
    ['infinity', Number.POSITIVE_INFINITY, 0],
    ['a number written as text', '12', 0],
    ['null from a stored record', null, 0],
    ['a missing value', undefined, 0],
  ])('reads %s', (_case, value, position) => {
    expect(coordinate(value)).toBe(position);
  });
});
