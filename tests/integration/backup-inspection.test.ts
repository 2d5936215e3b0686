// What the question before a restore learns of a chosen backup through the real bridge: its
// date and whose company it is, after the checks of a restore; a file the restore would refuse
// is refused here already.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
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

const OWN = 'sqlite:TessalyOwn_01.db';
const SECOND = 'sqlite:SecondCompany02.db';

interface Inspection {
  fileName: string;
  date: string;
  size: number;
  namedCompany: string | null;
  recordCompanies: string[];
}

async function choose(harness: Harness, kind: 'save' | 'open', path: string): Promise<void> {
  await queueDialogAnswers(harness, [path]);
  expect(await harness.invoke(`plugin:dialog|${kind}`, { title: 'test' })).toBe(path);
}

/** The CREATE TABLE of one of the program's base tables, as its column map gives it. */
const createBaseTable = (table: string, columns: ColumnMap) => ({
  query: `CREATE TABLE "${table}" (${Object.entries(columns)
    .map(([name, type]) => `"${name}" ${type}`)
    .join(', ')})`,
});

/** A company database whose designs and records carry the company id `cid`. */
async function makeCompany(harness: Harness, db: string, cid: string): Promise<void> {
  await harness.invoke('plugin:sql|load', { db });
  await harness.invoke('plugin:sql|batch', {
    db,
    statements: [
      createBaseTable(PRINT_CONFIG, PRINT_CONFIG_COLUMNS),
      createBaseTable(PRINT_CONFIG_COMPONENTS, PRINT_CONFIG_COMPONENTS_COLUMNS),
      {
        query: 'INSERT INTO "PRINT_CONFIG" ("id", "cid", "configName") VALUES (?, ?, ?)',
        values: ['Cfg1', cid, 'बिल SELECT'],
      },
      { query: 'CREATE TABLE "tbl_Cfg1" ("id" TEXT PRIMARY KEY, "cid" TEXT, "select" TEXT)' },
      { query: 'INSERT INTO "tbl_Cfg1" VALUES (?, ?, ?)', values: ['R1', cid, 'रमेश'] },
    ],
  });
}

let harness: Harness;
let files: string;
beforeAll(async () => {
  harness = await startHarness();
  files = mkdtempSync(join(tmpdir(), 'tessaly-inspect-'));
  await makeCompany(harness, OWN, 'TessalyOwn_01');
  await makeCompany(harness, SECOND, 'SecondCompany02');
});
afterAll(async () => {
  await harness?.stop();
  rmSync(files, { recursive: true, force: true });
});

const inspect = async (path: string) => {
  await choose(harness, 'open', path);
  return harness.invoke<Inspection>('plugin:company_files|inspect_backup', { db: OWN, path });
};

describe('inspecting a backup before the restore question', () => {
  it.each([
    [OWN, 'TessalyOwn_01.2026-03-31.db', 'TessalyOwn_01', ['TessalyOwn_01']],
    [SECOND, 'SecondCompany02.2026-03-31.db', 'SecondCompany02', ['SecondCompany02']],
    [SECOND, 'बही खाता.2026-03-31.db', null, ['SecondCompany02']],
  ])('a backup of %s named %s', async (db, name, namedCompany, recordCompanies) => {
    const path = join(files, name);
    await choose(harness, 'save', path);
    await harness.invoke('plugin:company_files|backup', { db, path });
    expect(await inspect(path)).toMatchObject({
      fileName: name,
      date: '2026-03-31',
      namedCompany,
      recordCompanies,
    });
  });

  it("refuses what a restore would refuse, and the company's own database", async () => {
    const text = join(files, 'notes.db');
    writeFileSync(text, 'Customer, Amount\nरमेश, ₹ 500\n');
    await expect(inspect(text)).rejects.toThrow('it is not an SQLite database');
    const own = join(harness.configHome, 'com.tessaly.app', 'TessalyOwn_01.db');
    await expect(inspect(own)).rejects.toThrow("this company's own database");
  });
});
