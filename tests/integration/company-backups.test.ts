// Backups and restores of a company database through the real bridge: the harness answers the
// file dialogs from the paths each test queues.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { queueDialogAnswers, startHarness, type Harness } from '../support/services';
import {
  PRINT_CONFIG,
  PRINT_CONFIG_COLUMNS,
  PRINT_CONFIG_COMPONENTS,
  PRINT_CONFIG_COMPONENTS_COLUMNS,
} from '@/storage/base-schema';
import type { ColumnMap } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { updateOnIndex } from '@/records/record-order';

const DB = 'sqlite:TessalyKeep_01.db';
const RECORDS = 'tbl_Cfg0000000000000Keep';

/** Chooses `path` in the harness's next dialog of this kind, as the operator would. */
async function choose(harness: Harness, kind: 'save' | 'open', path: string): Promise<void> {
  await queueDialogAnswers(harness, [path]);
  expect(await harness.invoke(`plugin:dialog|${kind}`, { title: 'test' })).toBe(path);
}

/** A base table as the interface creates it: a restore requires every column of it. */
const createBaseTable = (table: string, columns: ColumnMap) => ({
  query: `CREATE TABLE ${quoteIdentifier(table)} (${Object.entries(columns)
    .map(([name, type]) => `${quoteIdentifier(name)} ${type}`)
    .join(', ')})`,
});

async function makeCompany(harness: Harness): Promise<void> {
  await harness.invoke('plugin:sql|load', { db: DB });
  await harness.invoke('plugin:sql|batch', {
    db: DB,
    statements: [
      createBaseTable(PRINT_CONFIG, PRINT_CONFIG_COLUMNS),
      createBaseTable(PRINT_CONFIG_COMPONENTS, PRINT_CONFIG_COMPONENTS_COLUMNS),
      {
        query: 'INSERT INTO "PRINT_CONFIG" ("id", "configName") VALUES (?, ?)',
        values: ['Cfg0000000000000Keep', 'बिल ₹ SELECT'],
      },
      {
        query: `CREATE TABLE "${RECORDS}" ("id" TEXT PRIMARY KEY, "name" TEXT, "updateOn" INTEGER)`,
      },
      // The index the record list makes on demand travels in backups and passes a restore.
      { query: updateOnIndex(RECORDS).query },
    ],
  });
}

const select = <T>(harness: Harness, query: string) =>
  harness.invoke<T[]>('plugin:sql|select', { db: DB, query, values: [] });

let harness: Harness;
let files: string;
beforeAll(async () => {
  harness = await startHarness();
  files = mkdtempSync(join(tmpdir(), 'tessaly-chosen-'));
  await makeCompany(harness);
});
afterAll(async () => {
  await harness?.stop();
  rmSync(files, { recursive: true, force: true });
});

describe('backup and restore', () => {
  it('a backup taken while inserts run holds every record committed before it, and restores into a fresh data folder', async () => {
    const backup = join(files, 'keep backup.db');
    const committed = new Set<string>();
    // A few lanes of single-row inserts, each waiting for its answer, as screens save records.
    const LANES = 4;
    const PER_LANE = 100;
    const inserts = Array.from({ length: LANES }, async (_, lane) => {
      for (let n = 0; n < PER_LANE; n++) {
        const id = `R${lane}-${String(n).padStart(3, '0')}`;
        await harness.invoke('plugin:sql|execute', {
          db: DB,
          query: `INSERT INTO "${RECORDS}" ("id", "name") VALUES (?, ?)`,
          values: [id, `रमेश ${n}, "Ltd"`],
        });
        committed.add(id);
      }
    });
    while (committed.size < 50) await new Promise((resolve) => setTimeout(resolve, 5));
    await choose(harness, 'save', backup);
    const before = new Set(committed);
    const { size } = await harness.invoke<{ size: number }>('plugin:company_files|backup', {
      db: DB,
      path: backup,
    });
    await Promise.all(inserts);
    expect(size).toBe(readFileSync(backup).length);

    const fresh = await startHarness();
    try {
      await choose(fresh, 'open', backup);
      const restored = await fresh.invoke<{ keptAs: string | null }>(
        'plugin:company_files|restore',
        {
          db: DB,
          path: backup,
        },
      );
      expect(restored.keptAs).toBeNull();
      await fresh.invoke('plugin:sql|load', { db: DB });
      const check = await fresh.invoke<{ integrity_check: string }[]>('plugin:sql|select', {
        db: DB,
        query: 'PRAGMA integrity_check',
        values: [],
      });
      expect(check).toEqual([{ integrity_check: 'ok' }]);
      const indexes = await fresh.invoke<{ name: string }[]>('plugin:sql|select', {
        db: DB,
        query: `SELECT "name" FROM sqlite_master WHERE "type" = 'index' AND "sql" IS NOT NULL`,
        values: [],
      });
      expect(indexes).toEqual([{ name: `${RECORDS}_updateOnDesc` }]);
      const ids = await fresh.invoke<{ id: string }[]>('plugin:sql|select', {
        db: DB,
        query: `SELECT "id" FROM "${RECORDS}"`,
        values: [],
      });
      const present = new Set(ids.map((row) => row.id));
      expect([...before].filter((id) => !present.has(id))).toEqual([]);
    } finally {
      await fresh.stop();
    }
  });

  it('refuses a text file, a truncated database and one without designs, leaving the database byte for byte', async () => {
    const good = join(files, 'good.db');
    await choose(harness, 'save', good);
    await harness.invoke('plugin:company_files|backup', { db: DB, path: good });
    const goodBytes = readFileSync(good);
    const candidates = [
      ['notes.txt', Buffer.from('Customer, Amount\nरमेश, ₹ 500\n'), 'it is not an SQLite database'],
      ['truncated.db', goodBytes.subarray(0, Math.floor(goodBytes.length / 2)), 'is incomplete'],
    ] as const;
    for (const [name, bytes] of candidates) writeFileSync(join(files, name), bytes);
    const other = join(files, 'other program.db');
    const otherDb = 'sqlite:OtherProgram.db';
    await harness.invoke('plugin:sql|load', { db: otherDb });
    await harness.invoke('plugin:sql|execute', {
      db: otherDb,
      query: 'CREATE TABLE invoices (n)',
      values: [],
    });
    await choose(harness, 'save', other);
    await harness.invoke('plugin:company_files|backup', { db: otherDb, path: other });

    await harness.invoke('plugin:sql|close', { db: DB });
    const companyFile = join(harness.configHome, 'com.tessaly.app', 'TessalyKeep_01.db');
    const before = readFileSync(companyFile);
    const cases = [
      ...candidates.map(([name, , reason]) => [name, reason]),
      ['other program.db', 'no PRINT_CONFIG table'],
    ];
    for (const [name, reason] of cases) {
      const path = join(files, name);
      await choose(harness, 'open', path);
      await expect(
        harness.invoke('plugin:company_files|restore', { db: DB, path }),
      ).rejects.toThrow(reason);
      expect(readFileSync(companyFile).equals(before)).toBe(true);
    }
  });

  it('a restore replaces what the open connection sees, and keeps the replaced database', async () => {
    const snapshot = join(files, 'snapshot.db');
    await harness.invoke('plugin:sql|load', { db: DB });
    await choose(harness, 'save', snapshot);
    await harness.invoke('plugin:company_files|backup', { db: DB, path: snapshot });
    const [{ n: atSnapshot }] = await select<{ n: number }>(
      harness,
      `SELECT COUNT(*) AS n FROM "${RECORDS}"`,
    );
    await harness.invoke('plugin:sql|execute', {
      db: DB,
      query: `INSERT INTO "${RECORDS}" ("id", "name") VALUES ('after', 'after the backup')`,
      values: [],
    });

    await choose(harness, 'open', snapshot);
    const { keptAs } = await harness.invoke<{ keptAs: string }>('plugin:company_files|restore', {
      db: DB,
      path: snapshot,
    });
    expect(keptAs).toMatch(/^TessalyKeep_01\.\d{4}-\d\d-\d\d-\d{6}\.before-restore\.db$/);
    await harness.invoke('plugin:sql|load', { db: DB });
    const [{ n }] = await select<{ n: number }>(harness, `SELECT COUNT(*) AS n FROM "${RECORDS}"`);
    expect(n).toBe(atSnapshot);
    const listed = await harness.invoke<{ fileName: string; kind: string }[]>(
      'plugin:company_files|list_backups',
      { db: DB },
    );
    expect(listed.map((entry) => [entry.fileName, entry.kind])).toContainEqual([
      keptAs,
      'before-restore',
    ]);
  });

  it('one harness per data folder, and a live database is never opened as a plain file', async () => {
    await expect(startHarness({ configHome: harness.configHome })).rejects.toThrow(
      /exited with 101/,
    );
    await harness.invoke('plugin:sql|load', { db: DB });
    await harness.invoke('plugin:sql|execute', {
      db: DB,
      query: `INSERT INTO "${RECORDS}" ("id", "name") VALUES ('confirmed', 'नमस्ते')`,
      values: [],
    });
    const live = join(harness.configHome, 'com.tessaly.app', 'TessalyKeep_01.db');
    await choose(harness, 'open', live);
    for (const [operation, args] of [
      ['plugin:dialog|read_chosen', { path: live }],
      ['plugin:company_files|describe_backup', { path: live }],
      ['plugin:company_files|restore', { db: 'sqlite:OtherProgram.db', path: live }],
    ] as const) {
      await expect(harness.invoke(operation, args)).rejects.toThrow(
        'in the folder of the company databases',
      );
    }
    const rows = await select<{ name: string }>(
      harness,
      `SELECT "name" FROM "${RECORDS}" WHERE "id" = 'confirmed'`,
    );
    expect(rows).toEqual([{ name: 'नमस्ते' }]);
  });

  it('writes and reads only files the operator chose, never into the databases folder', async () => {
    const chosen = join(files, 'design.json');
    await expect(
      harness.invoke('plugin:dialog|write_chosen', { path: join(files, 'other.json'), text: 'x' }),
    ).rejects.toThrow('Only a file chosen in a save dialog can be written.');
    await expect(harness.invoke('plugin:dialog|read_chosen', { path: chosen })).rejects.toThrow(
      'Only a file chosen in an open dialog can be read.',
    );
    await expect(
      harness.invoke('plugin:company_files|backup', { db: DB, path: chosen }),
    ).rejects.toThrow('Only a file chosen in a save dialog can be written.');

    const settingsFile = join(harness.configHome, 'com.tessaly.app', 'settings.json');
    await choose(harness, 'save', settingsFile);
    await expect(
      harness.invoke('plugin:dialog|write_chosen', { path: settingsFile, text: '{}' }),
    ).rejects.toThrow('cannot be written into the folder of the company databases');

    await choose(harness, 'save', chosen);
    expect(
      await harness.invoke('plugin:dialog|write_chosen', { path: chosen, text: '{"बिल": "₹"}' }),
    ).toEqual({
      size: Buffer.byteLength(`{"बिल": "₹"}`),
    });
    await choose(harness, 'open', chosen);
    expect(await harness.invoke('plugin:dialog|read_chosen', { path: chosen })).toBe(
      '{"बिल": "₹"}',
    );
    await queueDialogAnswers(harness, [null]);
    expect(await harness.invoke('plugin:dialog|open', { title: 'cancelled' })).toBeNull();
  });
});
