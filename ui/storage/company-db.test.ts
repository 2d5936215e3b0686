import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import {
  INVALID_TABLE_OR_COLUMNS,
  addMissingColumns,
  companyConnectionString,
  createTable,
  upsertRow,
} from '@/storage/company-db';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';

describe('companyConnectionString', () => {
  it.each([
    ['Comp_01-x', 'sqlite:Comp_01-x.db'],
    ['../a b/ç;DROP', 'sqlite:abDROP.db'],
    ['./:*? ', 'sqlite:.db'],
  ])('cleans %j', (companyId, expected) => {
    expect(companyConnectionString(companyId)).toBe(expected);
  });
});

describe('statements through the bridge', () => {
  let host: FakeHost;
  let tableColumns: string[];
  let updateCount: number;

  beforeEach(() => {
    localStorage.clear();
    tableColumns = [];
    updateCount = 0;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') return args.db;
      if (operation === 'plugin:sql|select') return tableColumns.map((name) => ({ name }));
      const query = String(args.query);
      return [query.startsWith('UPDATE') ? updateCount : 1, 0];
    });
  });
  afterEach(() => host.uninstall());

  const statements = () =>
    host.calls
      .filter((c) => c.operation !== 'plugin:sql|load')
      .map((c) => [c.args.query, c.args.values]);
  const loads = () =>
    host.calls.filter((c) => c.operation === 'plugin:sql|load').map((c) => c.args.db);

  it('opens the stored session user company afresh for every statement', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme/01' });
    updateCount = 0;
    await upsertRow('T', { id: 'a' });
    expect(loads()).toEqual(['sqlite:Acme01.db', 'sqlite:Acme01.db']);
  });

  it('upsert: update by id first, then insert the whole row; updateOn 0; caller row untouched', async () => {
    const row = { updateOn: 99, id: 'a', n: Number.NaN, gone: undefined, big: Infinity, name: 'x' };
    const before = { ...row };
    expect(await upsertRow('T', row)).toBe(1);
    expect(statements()).toEqual([
      [
        'UPDATE "T" SET "updateOn" = ?, "n" = ?, "big" = ?, "name" = ? WHERE "id" = ?',
        [0, null, null, 'x', 'a'],
      ],
      [
        'INSERT INTO "T" ("updateOn", "id", "n", "big", "name") VALUES (?, ?, ?, ?, ?)',
        [0, 'a', null, null, 'x'],
      ],
    ]);
    expect(row).toEqual(before);
  });

  it('upsert: an update that found the row ends there, appending updateOn last', async () => {
    updateCount = 1;
    expect(await upsertRow('T', { id: 'a', name: 'x' })).toBe(1);
    expect(statements()).toEqual([
      ['UPDATE "T" SET "name" = ?, "updateOn" = ? WHERE "id" = ?', ['x', 0, 'a']],
    ]);
  });

  it('createTable quotes every name and keeps type texts verbatim, then adds the columns the table lacks in map order', async () => {
    tableColumns = ['id', 'Name'];
    const text = await createTable('tbl_A', {
      id: 'TEXT PRIMARY KEY NOT NULL ',
      name: 'TEXT',
      order: 'INTEGER',
      'qty "boxes"': 'TEXT',
    });
    expect(text).toBe(
      'CREATE TABLE IF NOT EXISTS "tbl_A" ("id" TEXT PRIMARY KEY NOT NULL , "name" TEXT, "order" INTEGER, "qty ""boxes""" TEXT)',
    );
    expect(statements()).toEqual([
      [text, []],
      ['PRAGMA table_info("tbl_A")', []],
      // "name" is present as "Name": SQLite compares column names without regard to case.
      ['alter table "tbl_A" add column "order" INTEGER ', []],
      ['alter table "tbl_A" add column "qty ""boxes""" TEXT ', []],
    ]);
  });

  it.each([
    ['no table name', '', { a: 'TEXT' }],
    ['no map', 'T', undefined],
    ['a list for a map', 'T', ['a']],
  ])('refuses %s before running anything', async (_name, table, columns) => {
    await expect(createTable(table, columns as never)).rejects.toThrow(INVALID_TABLE_OR_COLUMNS);
    await expect(addMissingColumns(table, columns as never)).rejects.toThrow(
      INVALID_TABLE_OR_COLUMNS,
    );
    expect(host.calls).toEqual([]);
  });
});
