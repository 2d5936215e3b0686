import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import {
  INVALID_TABLE_OR_COLUMNS,
  addMissingColumns,
  companyConnectionString,
  createTable,
  execSql,
  oncePerCompanyLoad,
  openCompanyDb,
  selectSql,
  upsertRow,
} from '@/storage/company-db';
import { restoreCompany } from '@/storage/company-backups';
import { forgetLoadedDatabases, type BridgeStatement } from '@/storage/sql-bridge';
import {
  SOFT_USER,
  clearSessionSettings,
  sessionCompanyId,
  writeSetting,
} from '@/storage/settings-store';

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

  /** The fake database's answer to one written statement: the insert runs when no row matched. */
  const written = (query: string) => {
    if (query.startsWith('UPDATE')) return [updateCount, 0];
    return [query.includes('WHERE NOT EXISTS') && updateCount > 0 ? 0 : 1, 0];
  };

  beforeEach(() => {
    localStorage.clear();
    forgetLoadedDatabases();
    tableColumns = [];
    updateCount = 0;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') return args.db;
      if (operation === 'plugin:sql|close') return true;
      if (operation === 'plugin:sql|select') return tableColumns.map((name) => ({ name }));
      if (operation === 'plugin:sql|batch') {
        return (args.statements as BridgeStatement[]).map(({ query }) => written(query));
      }
      return written(String(args.query));
    });
  });
  afterEach(() => host.uninstall());

  /** Every statement sent, in order; those of a batch flattened. */
  const statements = () =>
    host.calls.flatMap((c) => {
      if (c.operation === 'plugin:sql|batch') {
        return (c.args.statements as BridgeStatement[]).map((s) => [s.query, s.values]);
      }
      if (c.operation === 'plugin:sql|load' || c.operation === 'plugin:sql|close') return [];
      return [[c.args.query, c.args.values]];
    });
  const operations = () => host.calls.map((c) => c.operation);
  const loads = () =>
    host.calls.filter((c) => c.operation === 'plugin:sql|load').map((c) => c.args.db);

  it('loads the stored session user company once, then each statement is one bridge call', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme/01' });
    await selectSql('SELECT 1');
    expect(operations()).toEqual(['plugin:sql|load', 'plugin:sql|select']);
    host.calls.length = 0;
    await selectSql('SELECT 2');
    await execSql('DELETE FROM T');
    await upsertRow('T', { id: 'a' });
    expect(operations()).toEqual(['plugin:sql|select', 'plugin:sql|execute', 'plugin:sql|batch']);
    expect(loads()).toEqual([]);
  });

  it('statements started together share one load', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
    await Promise.all([
      selectSql('SELECT 1'),
      execSql('DELETE FROM T'),
      upsertRow('T', { id: 'a' }),
    ]);
    expect(loads()).toEqual(['sqlite:Acme01.db']);
  });

  const FORGETTING: [string, () => Promise<unknown>][] = [
    ['a close', () => openCompanyDb().then((db) => db.close())],
    ['a restore', () => restoreCompany('/backups/Acme01.db').catch(() => null)],
    ['a sign-out', async () => clearSessionSettings()],
  ];

  it.each(FORGETTING)('after %s the next statement loads again', async (_name, forget) => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
    await selectSql('SELECT 1');
    await forget();
    writeSetting(SOFT_USER, { id: 'u2', companyId: 'Beta02' });
    await selectSql('SELECT 1');
    expect(loads()).toEqual(['sqlite:Acme01.db', 'sqlite:Beta02.db']);
  });

  it.each(FORGETTING)(
    'work asked once per load runs once per key and company, and again after %s',
    async (_name, forget) => {
      writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
      const runs: string[] = [];
      const work = (key: string) =>
        oncePerCompanyLoad(key, async () => {
          runs.push(`${sessionCompanyId()} ${key}`);
          await execSql(`CREATE INDEX IF NOT EXISTS "${key}" ON "T" ("a")`);
        });
      await Promise.all([work('i1'), work('i1'), work('i2')]);
      await work('i1');
      writeSetting(SOFT_USER, { id: 'u2', companyId: 'Beta02' });
      await work('i1');
      writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
      await forget();
      writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
      await work('i1');
      expect(runs).toEqual(['Acme01 i1', 'Acme01 i2', 'Beta02 i1', 'Acme01 i1']);
    },
  );

  it('work asked once per load that failed runs again when next asked', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
    let runs = 0;
    const work = () =>
      oncePerCompanyLoad('i1', async () => {
        runs += 1;
        if (runs === 1) throw new Error('database is locked');
      });
    await expect(work()).rejects.toThrow('database is locked');
    await work();
    await work();
    expect(runs).toBe(2);
  });

  it('a failed load is not kept: the next statement asks the host again', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
    host.uninstall();
    let fail = true;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') {
        if (fail) throw new Error('unable to open database file');
        return args.db;
      }
      return [];
    });
    await expect(selectSql('SELECT 1')).rejects.toThrow('unable to open database file');
    fail = false;
    await expect(selectSql('SELECT 1')).resolves.toEqual([]);
    expect(loads()).toEqual(['sqlite:Acme01.db', 'sqlite:Acme01.db']);
  });

  it('a database the host no longer holds is loaded again and the statement made once more', async () => {
    writeSetting(SOFT_USER, { id: 'u1', companyId: 'Acme01' });
    await selectSql('SELECT 1');
    host.uninstall();
    let held = false;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') {
        held = true;
        return args.db;
      }
      if (!held) throw new Error(`database ${String(args.db)} not loaded`);
      return [{ n: 1 }];
    });
    await expect(selectSql('SELECT 1')).resolves.toEqual([{ n: 1 }]);
    expect(operations()).toEqual(['plugin:sql|select', 'plugin:sql|load', 'plugin:sql|select']);
  });

  it('upsert: one batch, the update by id first, then the whole row inserted when absent; updateOn 0; caller row untouched', async () => {
    const row = { updateOn: 99, id: 'a', n: Number.NaN, gone: undefined, big: Infinity, name: 'x' };
    const before = { ...row };
    expect(await upsertRow('T', row)).toBe(1);
    expect(operations()).toEqual(['plugin:sql|load', 'plugin:sql|batch']);
    expect(statements()).toEqual([
      [
        'UPDATE "T" SET "updateOn" = ?, "n" = ?, "big" = ?, "name" = ? WHERE "id" = ?',
        [0, null, null, 'x', 'a'],
      ],
      [
        'INSERT INTO "T" ("updateOn", "id", "n", "big", "name") SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "T" WHERE "id" = ?)',
        [0, 'a', null, null, 'x', 'a'],
      ],
    ]);
    expect(row).toEqual(before);
  });

  it('upsert: an update that found the row answers its count, appending updateOn last', async () => {
    updateCount = 1;
    expect(await upsertRow('T', { id: 'a', name: 'x' })).toBe(1);
    expect(statements()[0]).toEqual([
      'UPDATE "T" SET "name" = ?, "updateOn" = ? WHERE "id" = ?',
      ['x', 0, 'a'],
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
