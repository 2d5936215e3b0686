import { describe, expect, it } from 'vitest';
import {
  INVALID_INSERT_DATA,
  INVALID_UPDATE_DATA,
  INVALID_UPDATE_FILTER,
  WriteQuery,
} from '@/storage/write-query';

describe('Write query builder', () => {
  const q = new WriteQuery('tbl_X');

  it('builds an INSERT with quoted names and one placeholder per field, in field order', () => {
    expect(q.getIQuery({ id: 'a', order: 'N', 'qty "boxes" [max]': 12.5, note: null })).toEqual({
      query:
        'INSERT INTO "tbl_X" ("id", "order", "qty ""boxes"" [max]", "note") VALUES (?, ?, ?, ?)',
      params: ['a', 'N', 12.5, null],
    });
  });

  it('builds an UPDATE with quoted names, data values before filter values', () => {
    expect(q.getUQuery({ group: 'N', size: 3 }, { id: 'a', cid: 'C' })).toEqual({
      query: 'UPDATE "tbl_X" SET "group" = ?, "size" = ? WHERE "id" = ? AND "cid" = ?',
      params: ['N', 3, 'a', 'C'],
    });
  });

  it('builds an INSERT that adds the row only while none matches the filter, filter values last', () => {
    expect(q.getIQueryUnlessPresent({ id: 'a', select: 'N' }, { id: 'a' })).toEqual({
      query:
        'INSERT INTO "tbl_X" ("id", "select") SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM "tbl_X" WHERE "id" = ?)',
      params: ['a', 'N', 'a'],
    });
  });

  it.each([
    ['an INSERT of an empty row', () => q.getIQuery({}), INVALID_INSERT_DATA],
    ['an INSERT of no row', () => q.getIQuery(null as never), INVALID_INSERT_DATA],
    [
      'an UPDATE without data (tested before the filter)',
      () => q.getUQuery({}, {}),
      INVALID_UPDATE_DATA,
    ],
    ['an UPDATE without a filter', () => q.getUQuery({ a: 1 }, {}), INVALID_UPDATE_FILTER],
    [
      'a conditional INSERT without a filter',
      () => q.getIQueryUnlessPresent({ a: 1 }, {}),
      INVALID_UPDATE_FILTER,
    ],
    [
      'an UPDATE with a list as filter',
      () => q.getUQuery({ a: 1 }, [] as never),
      INVALID_UPDATE_FILTER,
    ],
    [
      'a conditional INSERT of an empty row',
      () => q.getIQueryUnlessPresent({}, { id: 1 }),
      INVALID_INSERT_DATA,
    ],
  ])('refuses %s', (_name, call, message) => {
    expect(call).toThrow(new Error(message));
  });
});
