// IMPORT against the real C++ bridge through the loopback harness: each file chosen in the
// harness's dialog, read through the bridge, matched and stored in one batch, then read back.
import { mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  installHarnessBridge,
  queueDialogAnswers,
  settingsFor,
  startHarness,
  type Harness,
} from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { xlsxFile } from '@/testing/xlsx-file';
import { createBaseTables } from '@/storage/base-schema';
import { selectSql } from '@/storage/company-db';
import {
  getPrintComponents,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
  type PrintComponent,
} from '@/designer/print-config';
import { countRecords, saveRecord, type RecordRow } from '@/records/record-tables';
import {
  ImportValueError,
  importTargets,
  importedRecords,
  matchColumns,
} from '@/records/import/column-matching';
import { MAX_IMPORT_ROWS, tooManyRowsText } from '@/records/import/read-table';
import { openTableFile } from '@/records/import/open-table-file';
import { storeImportedRecords } from '@/records/import/store-records';

const COMPANY = 'ImportTestCompany01';
const settings = settingsFor('http://127.0.0.1:9', {
  whatsappAccessToken: 'unused',
  defaultCompanyId: COMPANY,
});

let harness: Harness;
let folder: string;

beforeAll(async () => {
  harness = await startHarness();
  installMemoryLocalStorage();
  installHarnessBridge(harness, settings);
  await createBaseTables();
  folder = mkdtempSync(join(tmpdir(), 'tessaly-import-'));
});

afterAll(async () => {
  await harness?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const component = (cname: string): PrintComponent => ({ ...newComponent(), cname, content: cname });

/** A stored design with the components Party Name, Phone, Amount and City. */
async function storedDesign() {
  const page = withPageId({ ...newPage(), configName: 'Merge SELECT 2024' });
  await savePrintConfig(page, ['Party Name', 'Phone', 'Amount', 'City'].map(component));
  return { id: page.id, comps: await getPrintComponents(page.id) };
}

/** The file, chosen in the host's dialog and read through the bridge. */
async function chosen(name: string, bytes: Uint8Array | string) {
  const path = join(folder, name);
  writeFileSync(path, bytes);
  await queueDialogAnswers(harness, [path]);
  const file = await openTableFile();
  if (!file) throw new Error('the dialog answered no file');
  return file;
}

/** Imports the file as the dialog first matches it; answers the stored records read back. */
async function importFile(name: string, bytes: Uint8Array | string) {
  const { id, comps } = await storedDesign();
  const { table } = await chosen(name, bytes);
  const targets = importTargets(comps);
  const records = importedRecords(
    table.rows,
    table.header,
    targets,
    matchColumns(table.header, targets),
  );
  const stored = await storeImportedRecords(id, comps, records);
  const back = await selectSql<RecordRow>(
    `SELECT * FROM tbl_${id} WHERE id IN (${stored.map(() => '?').join(',')})`,
    stored.map((row) => row.id),
  );
  const byId = new Map(back.map((row) => [row.id, row]));
  return {
    table,
    rows: stored.map((row) => {
      const { party_name, phone, amount, city } = byId.get(row.id) ?? {};
      return [party_name, phone, amount, city];
    }),
    cids: new Set(back.map((row) => row.cid)),
  };
}

const BOM = '\ufeff';

describe('importing files into a design', () => {
  it.each([
    {
      file: 'UTF-8 with a byte-order mark.csv',
      bytes: `${BOM}party name,PHONE , Amount,City\r\nरमेश कुमार,+91 98765 43210,"₹1,250.00",Pune\r\n0042 Traders,022 2345,007,DROP TABLE\r\n`,
      rows: [
        ['रमेश कुमार', '+91 98765 43210', '₹1,250.00', 'Pune'],
        ['0042 Traders', '022 2345', '007', 'DROP TABLE'],
      ],
    },
    {
      file: 'code page 1252.csv',
      bytes: Uint8Array.from([
        ...new TextEncoder().encode('Party Name;Amount\r\nJos'),
        0xe9,
        0x92,
        0x73,
        0x3b,
        0x80,
        0x20,
        0x35,
        0x0d,
        0x0a,
      ]),
      rows: [['José’s', null, '€ 5', null]],
    },
    {
      file: 'quoted line breaks, an empty row, a ragged row, a column of no component.csv',
      bytes:
        'Party Name\tNotes\tCity\tPhone\n"SELECT\nTraders"\tcall first\t"Navi\nMumbai"\t1\n\n\t\t\t\nAsha\n',
      rows: [
        ['SELECT\nTraders', '1', null, 'Navi\nMumbai'],
        ['Asha', '', null, ''],
      ],
    },
    {
      file: 'numbers, dates and a formula.xlsx',
      bytes: xlsxFile([
        {
          name: 'Sheet1',
          rows: [
            ['Party Name', 'Amount', 'Phone', 'City'],
            ['अनीता', { formula: 'B3*2', result: 2501 }, 9876543210, { date: 45292 }],
            ['Ravi', 0.1 + 0.2, '+91 90000 00001', 'Pune'],
          ],
        },
      ]),
      rows: [
        ['अनीता', '9876543210', '2501', '2024-01-01'],
        ['Ravi', '+91 90000 00001', '0.3', 'Pune'],
      ],
    },
  ])('$file', async ({ file, bytes, rows }) => {
    const imported = await importFile(file, bytes);
    expect(imported.rows).toEqual(rows);
    expect([...imported.cids]).toEqual([COMPANY]);
  });

  it('shows the encoding and the delimiter it found', async () => {
    const { table } = await chosen('semicolons.csv', 'Party Name;City\nRavi;Pune\n');
    expect(table).toMatchObject({ encoding: 'UTF-8', delimiter: ';' });
  });
});

describe('refusals store nothing', () => {
  async function designWithOneRecord() {
    const design = await storedDesign();
    await saveRecord(design.id, design.comps, { party_name: 'kept' });
    return design;
  }

  it('a file with 100,001 rows', async () => {
    const { id } = await designWithOneRecord();
    const text = 'Party Name\n' + 'Ravi\n'.repeat(MAX_IMPORT_ROWS + 1);
    await expect(chosen('too many rows.csv', text)).rejects.toThrow(
      tooManyRowsText(MAX_IMPORT_ROWS + 1),
    );
    expect(await countRecords(id)).toBe(1);
  });

  it('a file over 50 MB', async () => {
    const path = join(folder, 'too large.csv');
    writeFileSync(path, 'Party Name\n');
    truncateSync(path, 50 * 1024 * 1024 + 1);
    await queueDialogAnswers(harness, [path]);
    await expect(openTableFile()).rejects.toThrow('larger than 50 MB');
  });

  it('a row with a value beyond the named columns, naming its row and column', async () => {
    const { id, comps } = await designWithOneRecord();
    const { table } = await chosen('ragged.csv', 'Party Name,City\nRavi,Pune\nAsha,Pune,extra\n');
    const targets = importTargets(comps);
    const read = () =>
      importedRecords(table.rows, table.header, targets, matchColumns(table.header, targets));
    expect(read).toThrow(ImportValueError);
    expect(read).toThrow('Row 3, column C:');
    expect(await countRecords(id)).toBe(1);
  });

  it('a batch the database refuses part-way keeps none of its rows', async () => {
    const { id, comps } = await designWithOneRecord();
    const records: RecordRow[] = [{ party_name: 'first' }, { party_name: 'second' }];
    // A second row with the first one's id fails the primary key after the first is written.
    const clash = storeImportedRecords(
      id,
      comps,
      records.map((row) => ({ ...row, id: 'SameId00000000000001' })),
    );
    await expect(clash).rejects.toThrow(/UNIQUE/);
    expect(await countRecords(id)).toBe(1);
  });
});
