import { describe, expect, it } from 'vitest';
import { fromFsFields, timeMs, toFsFields, toFsValue } from '@/sync/firestore-value';
import { recordRefusal } from '@/sync/record-kind';
import { designRefusal } from '@/sync/design-kind';
import { pageQuery } from '@/sync/sync-pull';
import { statusText } from '@/sync/sync-status';

describe('values of shared documents', () => {
  it('maps stored values to typed values and back', () => {
    const row = {
      name: 'राम Traders',
      count: 12,
      rate: 12.5,
      none: null,
      list: ['a', 1],
      map: { x: 'y' },
    };
    expect(toFsFields(row)).toEqual({
      name: { stringValue: 'राम Traders' },
      count: { integerValue: '12' },
      rate: { doubleValue: 12.5 },
      none: { nullValue: null },
      list: { arrayValue: { values: [{ stringValue: 'a' }, { integerValue: '1' }] } },
      map: { mapValue: { fields: { x: { stringValue: 'y' } } } },
    });
    expect(fromFsFields(toFsFields(row))).toEqual(row);
    expect(toFsValue(Number.NaN)).toEqual({ nullValue: null });
  });

  it('reads the milliseconds of a server time with nanoseconds', () => {
    expect(timeMs('2026-01-02T03:04:05.123456789Z')).toBe(Date.UTC(2026, 0, 2, 3, 4, 5, 123));
    expect(timeMs(undefined)).toBe(0);
  });
});

describe('documents this desk cannot store', () => {
  const record = (fields: Record<string, unknown>) => ({
    confId: 'Conf1',
    cid: 'C1',
    values: { name: 'x' },
    v: 1,
    ...fields,
  });
  it.each([
    ['a plain record', record({}), null],
    ['a record of a newer mapping', record({ v: 2 }), 'written by a newer version of the program'],
    [
      'a configuration id that is not a plain name',
      record({ confId: 'x"; DROP TABLE y' }),
      'its configuration id cannot name a record table',
    ],
    [
      'a column named like a fixed one',
      record({ values: { UpdateOn: 1 } }),
      'its column "UpdateOn" cannot be stored',
    ],
    [
      'two columns SQLite takes as one',
      record({ values: { Name: 'a', name: 'b' } }),
      'its column "name" cannot be stored',
    ],
    [
      'a list as a value',
      record({ values: { name: ['a'] } }),
      'its column "name" cannot be stored',
    ],
  ])('%s', (_what, fields, reason) => {
    expect(recordRefusal(fields as never)).toBe(reason);
  });

  it.each([
    ['a plain design', 'Conf1', { page: { w: 210 }, components: [{ id: 'K1', label: 'a' }] }, null],
    [
      'an id that cannot name a table',
      'Conf-1',
      { page: {}, components: [] },
      'its id cannot name a configuration',
    ],
    [
      'a component without id',
      'Conf1',
      { page: {}, components: [{ label: 'a' }] },
      'a component has no id',
    ],
    ['no component list', 'Conf1', { page: {} }, 'its components cannot be stored'],
  ])('%s', (_what, id, fields, reason) => {
    expect(designRefusal(id, fields as never)).toBe(reason);
  });
});

describe('the pull query', () => {
  it('orders by server time then name, starts after the cursor and may stop at a bound', () => {
    const cursor = {
      time: '2026-01-01T00:00:00.000001Z',
      name: 'projects/p/databases/(default)/documents/TESSALY/C1/SYNC_RECORDS/R1',
    };
    expect(
      pageQuery('SYNC_RECORDS', cursor, { pageSize: 200, upTo: '2026-01-02T00:00:00Z' }),
    ).toEqual({
      from: [{ collectionId: 'SYNC_RECORDS' }],
      orderBy: [
        { field: { fieldPath: 'syncTime' }, direction: 'ASCENDING' },
        { field: { fieldPath: '__name__' }, direction: 'ASCENDING' },
      ],
      limit: 200,
      where: {
        fieldFilter: {
          field: { fieldPath: 'syncTime' },
          op: 'LESS_THAN_OR_EQUAL',
          value: { timestampValue: '2026-01-02T00:00:00Z' },
        },
      },
      startAt: {
        values: [{ timestampValue: cursor.time }, { referenceValue: cursor.name }],
        before: false,
      },
    });
    expect(pageQuery('SYNC_DESIGNS', null, { pageSize: 5 })).not.toHaveProperty('startAt');
  });
});

describe('the state in words', () => {
  it.each([
    ['online', 0, 0, 'Shared: up to date'],
    ['offline', 35, 0, 'Offline: 35 changes waiting'],
    ['offline', 1, 0, 'Offline: 1 change waiting'],
    ['online', 3, 0, 'Shared: 3 changes waiting'],
    ['online', 0, 2, "2 changes collided with another desk's — REVIEW"],
    [
      { refused: 'Missing or insufficient permissions.' },
      4,
      0,
      'Not shared, the store refused: Missing or insufficient permissions. (4 changes waiting)',
    ],
  ] as const)('%o, %i waiting, %i collided', (connection, waiting, conflicts, text) => {
    expect(statusText(connection, { waiting, conflicts })).toBe(text);
  });
});
