// IMPORT on the record list in chromium against the harness: files chosen in the harness's
// dialog, matched in the dialog, stored through the real bridge and read back, the new records
// shown ticked for "PRINT SELECTED (n)"; a refused file stores nothing.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { installHarnessBridge, queueDialogAnswers } from '../support/services';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import { demoCompanyRows } from '../support/demo-session';
import { e2eSession } from '../support/e2e-session';
import { xlsxFile, type XlsxCell } from '@/testing/xlsx-file';
import { newComponent, newPage, savePrintConfig, withPageId } from '@/designer/print-config';

const session = e2eSession({
  viewport: { width: 1366, height: 768 },
  signIn: true,
  signInTimeout: 120_000,
});
let page: Page;
let files: string;
let configId: string;

/** Enough rows that the sheet unpacks past the size the unzipper inflates on the main thread. */
const FILLER = 6_000;

beforeAll(async () => {
  page = session.page;
  files = mkdtempSync(join(tmpdir(), 'tessaly-import-e2e-'));
  installMemoryLocalStorage();
  installHarnessBridge(session.harness, session.settings!);
  const design = withPageId({ ...newPage(), configName: 'Parcel labels 2026' });
  await savePrintConfig(
    design,
    ['Party Name', 'Phone', 'Amount', 'Due'].map((cname) => ({
      ...newComponent(),
      cname,
      content: cname,
    })),
  );
  configId = design.id;
});

afterAll(() => {
  if (files) rmSync(files, { recursive: true, force: true });
});

const stored = () =>
  demoCompanyRows(
    session.harness,
    `SELECT party_name, phone, amount, due FROM tbl_${configId} ORDER BY rowid`,
  );

async function importFile(name: string, bytes: Uint8Array | string) {
  const path = join(files, name);
  writeFileSync(path, bytes);
  await queueDialogAnswers(session.harness, [path]);
  await page.getByRole('button', { name: 'IMPORT', exact: true }).click();
  return page.getByRole('dialog', { name: 'Import records' });
}

describe('IMPORT on the record list', () => {
  it('imports a code page 1252 file with semicolons and shows its records ticked', async () => {
    await page.goto(`${session.harness.url}/prnt/${configId}/list`);
    const bytes = Uint8Array.from([
      ...new TextEncoder().encode('PARTY NAME ;Phone;Amount;Notes\r\nJos'),
      0xe9,
      0x3b,
      0x2b,
      0x39,
      0x31,
      0x20,
      0x30,
      0x30,
      0x37,
      0x3b,
      0x80,
      0x20,
      0x30,
      0x35,
      0x3b,
      0x78,
      0x0d,
      0x0a,
      ...new TextEncoder().encode('"SELECT\r\nTraders";022 2345;;\r\n'),
    ]);
    const dialog = await importFile('parties 1252.csv', bytes);
    await dialog.getByText('Windows-1252, columns separated by semicolon - 2 rows').waitFor();
    await dialog.getByRole('button', { name: 'IMPORT 2 ROWS' }).click();

    await page.getByRole('status').getByText('2 records imported').waitFor();
    expect(await page.getByRole('button', { name: 'PRINT SELECTED (2)' }).isEnabled()).toBe(true);
    expect(await stored()).toEqual([
      { party_name: 'José', phone: '+91 007', amount: '€ 05', due: null },
      { party_name: 'SELECT\r\nTraders', phone: '022 2345', amount: '', due: null },
    ]);
  });

  it('imports an .xlsx file with numbers, a date and a formula', async () => {
    const rows: XlsxCell[][] = [
      ['Party Name', 'Amount', 'Due', 'Phone'],
      ['अनीता', { formula: 'B3*2', result: 2501 }, { date: 45292 }, 9876543210],
      ['Ravi', 0.1 + 0.2, { date: 45292.5 }, '+91 90000 00001'],
      ...Array.from({ length: FILLER }, (_, i): XlsxCell[] => [`Filler ${i}`, i, null, null]),
    ];
    const dialog = await importFile('parties.xlsx', xlsxFile([{ name: 'Sheet1', rows }]));
    await dialog
      .getByRole('button', { name: `IMPORT ${(FILLER + 2).toLocaleString('en-US')} ROWS` })
      .click();

    await page
      .getByRole('status')
      .getByText(`${(FILLER + 2).toLocaleString('en-US')} records imported`)
      .waitFor();
    expect((await stored()).slice(2, 4)).toEqual([
      { party_name: 'अनीता', phone: '9876543210', amount: '2501', due: '2024-01-01' },
      { party_name: 'Ravi', phone: '+91 90000 00001', amount: '0.3', due: '2024-01-01 12:00' },
    ]);
  });

  it('refuses a row with a value past the named columns, naming it, and stores nothing', async () => {
    const before = (await stored()).length;
    const dialog = await importFile('ragged.csv', 'Party Name,Phone\nRavi,1\nAsha,2,3\n');
    await dialog.getByRole('button', { name: 'IMPORT 2 ROWS' }).click();
    await dialog
      .getByRole('alert')
      .getByText(
        'Row 3, column C: the row has a value beyond the last named column. Nothing was imported.',
      )
      .waitFor();
    expect((await stored()).length).toBe(before);
  });
});
