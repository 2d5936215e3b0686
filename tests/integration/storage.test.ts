// The data layer against the real C++ SQL bridge, through the loopback harness.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  installHarnessBridge,
  queueDialogAnswers,
  startHarness,
  type Harness,
} from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { mintId } from '@/cloud/mint-id';
import { invoke } from '@/lib/bridge';
import { PRINT_CONFIG, PRINT_CONFIG_COLUMNS, runSchemaGate } from '@/storage/base-schema';
import { backUpCompany, restoreCompany } from '@/storage/company-backups';
import {
  addMissingColumns,
  createTable,
  execBatch,
  execSql,
  insertRow,
  openCompanyDb,
  selectSql,
  upsertRow,
} from '@/storage/company-db';
import { selectQuery } from '@/storage/select-query';
import { DB_VERSION_KEY, SOFT_USER, writeSetting } from '@/storage/settings-store';

let harness: Harness;

beforeAll(async () => {
  harness = await startHarness();
  installHarnessBridge(harness, { defaultCompanyId: 'DefaultCompany000001' });
  installMemoryLocalStorage();
});

afterAll(async () => {
  await harness?.stop();
});

/** Each test works in a company database of its own. */
beforeEach(() => {
  localStorage.clear();
  writeSetting(SOFT_USER, { id: 'U1', companyId: mintId('APP_IDS') });
});

const rows = <T = Record<string, unknown>>(query: string) => selectQuery().from(query).getRows<T>();
const columnsOf = (table: string) =>
  selectSql<{ name: string; type: string }>('SELECT name, type FROM pragma_table_info(?)', [table]);

describe('Company database', () => {
  it('opens the file named after the cleaned session company id', async () => {
    writeSetting(SOFT_USER, { id: 'U1', companyId: '../Ac me!/01' });
    await execSql('CREATE TABLE IF NOT EXISTS T (a TEXT)');
    const folder = join(harness.configHome, 'com.tessaly.app');
    expect(existsSync(join(folder, 'Acme01.db'))).toBe(true);
    expect(existsSync(join(harness.configHome, 'Ac me!'))).toBe(false);
  });

  it('upserts: inserts a new id, updates an existing one (also unchanged), stores updateOn 0 and non-finite numbers as null', async () => {
    await createTable('T', {
      id: 'TEXT PRIMARY KEY NOT NULL',
      name: 'TEXT',
      size: 'INTEGER',
      updateOn: 'INTEGER',
    });
    expect(
      await upsertRow('T', { id: 'a', name: 'first', size: 12, updateOn: 1700000000000 }),
    ).toBe(1);
    expect(await upsertRow('T', { id: 'a', name: 'second', size: Number.NaN })).toBe(1);
    expect(await upsertRow('T', { id: 'a', name: 'second', size: Number.NaN })).toBe(1);
    expect(await upsertRow('T', { id: 'b', name: 'other', size: 12.5 })).toBe(1);
    expect(await rows('T')).toEqual([
      { id: 'a', name: 'second', size: null, updateOn: 0 },
      { id: 'b', name: 'other', size: 12.5, updateOn: 0 },
    ]);
    expect(await selectQuery().from('T').where('name LIKE ?', ['%oth%']).get('a')).toEqual({
      id: 'a',
      name: 'second',
      size: null,
      updateOn: 0,
    });
  });

  it('passes the database refusal through unchanged', async () => {
    await expect(rows('NOPE')).rejects.toThrow('no such table: NOPE');
    await createTable('T', { id: 'TEXT PRIMARY KEY NOT NULL' });
    await insertRow('T', { id: 'a' });
    await expect(insertRow('T', { id: 'a' })).rejects.toThrow('UNIQUE constraint failed: T.id');
  });

  it('extends an existing table with the new map columns in map order and keeps its rows', async () => {
    const oldMap = { id: 'TEXT PRIMARY KEY NOT NULL ', name: 'TEXT' };
    await createTable('T', oldMap);
    await insertRow('T', { id: 'a', name: 'kept' });
    const text = await createTable('T', { zeta: 'INTEGER', ...oldMap, alpha: "TEXT DEFAULT 'x'" });
    expect(text).toBe(
      `CREATE TABLE IF NOT EXISTS "T" ("zeta" INTEGER, "id" TEXT PRIMARY KEY NOT NULL , "name" TEXT, "alpha" TEXT DEFAULT 'x')`,
    );
    expect(await columnsOf('T')).toEqual([
      { name: 'id', type: 'TEXT' },
      { name: 'name', type: 'TEXT' },
      { name: 'zeta', type: 'INTEGER' },
      { name: 'alpha', type: 'TEXT' },
    ]);
    expect(await rows('T')).toEqual([{ id: 'a', name: 'kept', zeta: null, alpha: 'x' }]);
  });

  it('takes a column that differs from an existing one only in case as present', async () => {
    await createTable('T', { id: 'TEXT', name: 'TEXT' });
    await addMissingColumns('T', { ID: 'TEXT', Name: 'TEXT', extra: 'TEXT' });
    expect((await columnsOf('T')).map((c) => c.name)).toEqual(['id', 'name', 'extra']);
  });

  it('lets the database reject a table with an empty column map', async () => {
    await expect(createTable('T', {})).rejects.toThrow(/syntax error/);
  });

  it('runs a batch in one transaction: all statements or none', async () => {
    await createTable('T', { id: 'TEXT PRIMARY KEY NOT NULL', name: 'TEXT' });
    const results = await execBatch([
      { query: 'INSERT INTO T (id, name) VALUES (?, ?)', params: ['a', 'one'] },
      { query: 'UPDATE T SET name = ? WHERE id = ?', params: ['uno', 'a'] },
    ]);
    expect(results.map((r) => r.rowsAffected)).toEqual([1, 1]);
    await expect(
      execBatch([
        { query: 'DELETE FROM T', params: [] },
        { query: 'INSERT INTO T (id, name) VALUES (?, ?)', params: ['b', 'two'] },
        { query: 'INSERT INTO T (id, name) VALUES (?, ?)', params: ['b', 'again'] },
      ]),
    ).rejects.toThrow('UNIQUE constraint failed: T.id');
    expect(await rows('T')).toEqual([{ id: 'a', name: 'uno' }]);
  });
});

describe('Loaded company database', () => {
  const CONFIG = 'Cfg0000000000000Load';
  const RECORDS = `tbl_${CONFIG}`;

  /** Backs the company up to a file the operator chose, adds a row, and restores the backup. */
  async function restoreEarlierBackup() {
    const file = join(harness.configHome, `backup-${mintId('APP_IDS')}.db`);
    await queueDialogAnswers(harness, [file]);
    await invoke('plugin:dialog|save', { title: 'Back up' });
    await backUpCompany(file);
    await insertRow(RECORDS, { id: 'after the backup', name: 'गया', updateOn: 0 });
    await queueDialogAnswers(harness, [file]);
    await invoke('plugin:dialog|open', { title: 'Restore' });
    await restoreCompany(file);
  }

  it.each([
    ['a close', async () => (await openCompanyDb()).close()],
    ['a restore', restoreEarlierBackup],
  ])(
    'is loaded again after %s: the next statement sees the database as it is now',
    async (_name, event) => {
      await runSchemaGate();
      await upsertRow(PRINT_CONFIG, { id: CONFIG, configName: 'SELECT बिल 2' });
      await createTable(RECORDS, { id: 'TEXT PRIMARY KEY', name: 'TEXT', updateOn: 'INTEGER' });
      await upsertRow(RECORDS, { id: 'Row1', name: 'Pune' });
      await event();
      expect(await selectSql(`SELECT id, name FROM ${RECORDS}`)).toEqual([
        { id: 'Row1', name: 'Pune' },
      ]);
    },
  );
});

describe('Schema gate on a real database', () => {
  it('creates both base tables on first start', async () => {
    await runSchemaGate();
    const tables = await selectQuery()
      .select('name')
      .from('sqlite_master')
      .where("type = 'table'")
      .orderBy('name')
      .getRows<{ name: string }>();
    expect(tables.map((t) => t.name)).toEqual(['PRINT_CONFIG', 'PRINT_CONFIG_COMPONENTS']);
    expect((await columnsOf('PRINT_CONFIG')).map((c) => c.name)).toEqual(
      Object.keys(PRINT_CONFIG_COLUMNS),
    );
  });

  it('adds isActive to an older PRINT_CONFIG and keeps its rows', async () => {
    const { isActive: _dropped, ...older } = PRINT_CONFIG_COLUMNS;
    await createTable('PRINT_CONFIG', older);
    await insertRow('PRINT_CONFIG', { id: 'c1', configName: 'Invoice', w: 210, h: 297 });
    localStorage.setItem(DB_VERSION_KEY, '20250101');
    await runSchemaGate();
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
    expect(
      await selectQuery()
        .select(['id', 'configName', 'w', 'isActive'])
        .from('PRINT_CONFIG')
        .getRows(),
    ).toEqual([{ id: 'c1', configName: 'Invoice', w: 210, isActive: null }]);
  });
});
