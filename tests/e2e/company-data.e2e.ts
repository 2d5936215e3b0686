// Taking a company's work along, in chromium against the harness: a design exported to a file
// and imported again as a named copy with its backdrop after the question, files refused with
// their reasons, the record list as CSV (all rows, past the list's limit, and a search's
// result), and the company page's Data card: the automatic backups, a backup to a chosen file
// and a restore of it by the administrator after the question, ending at the sign-in. The harness answers the file dialogs
// with the paths the test queues.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { parse } from 'csv-parse/sync';
import { installHarnessBridge, queueDialogAnswers } from '../support/services';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import { demoCompanyRows, signInAsDemo } from '../support/demo-session';
import { e2eSession } from '../support/e2e-session';
import { storeBackdropStatements, newBackdropReference } from '@/designer/backdrop-store';
import {
  getPrintComponents,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
} from '@/designer/print-config';
import { saveRecord } from '@/records/record-tables';
import { execSql } from '@/storage/company-db';

/** A 1 × 1 pixel PNG, the scanned blank form. */
const BACKDROP = {
  contentType: 'image/png',
  base64:
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
};
const NAME = 'बिल 2026 SELECT';
const HEADER = ['Party Name', 'Amount ₹'];
const RECORDS = [
  ['रमेश, "Ramesh" & Sons', '₹ 1,250.00'],
  ['Line one\nLine two', '₹ 99'],
  ['DROP TABLE x;', ''],
];

const session = e2eSession({
  viewport: { width: 1024, height: 600 },
  signIn: true,
  signInTimeout: 120_000,
});
let page: Page;
let files: string;
let confId: string;

const rows = (query: string, values: unknown[] = []) =>
  demoCompanyRows(session.harness, query, values);
const answerDialogs = (paths: (string | null)[]) => queueDialogAnswers(session.harness, paths);
const status = (text: string) => page.getByRole('status').getByText(text, { exact: true });

/** A stored design with two components and a backdrop, and its three records. */
async function storeDesign(): Promise<string> {
  const design = withPageId({ ...newPage(), configName: NAME, configType: 'GST', w: 210, h: 148 });
  design.bg = newBackdropReference();
  const comps = HEADER.map((cname, index) => ({
    ...newComponent(),
    cname,
    x: 10 + 290 * index,
    y: 40,
    w: 150,
  }));
  await savePrintConfig(design, comps, (id) => storeBackdropStatements(design.bg, BACKDROP, id));
  const stored = await getPrintComponents(design.id!);
  for (const values of RECORDS) {
    const record = Object.fromEntries(stored.map((comp, index) => [comp.label, values[index]]));
    await saveRecord(design.id!, stored, record);
  }
  return design.id!;
}

beforeAll(async () => {
  page = session.page;
  files = mkdtempSync(join(tmpdir(), 'tessaly-chosen-'));
  installMemoryLocalStorage();
  installHarnessBridge(session.harness, session.settings!);
  confId = await storeDesign();
});

afterAll(() => {
  if (files) rmSync(files, { recursive: true, force: true });
});

describe('design export and import', () => {
  it('exports a design to one file and imports it as a new design with new ids and its backdrop', async () => {
    const exported = join(files, 'बिल 2026 export.json');
    await page.goto(`${session.harness.url}/conf/list`);
    const listRows = page.getByRole('rowgroup').last().getByRole('row');
    await listRows.filter({ hasText: NAME }).waitFor();
    const shownBefore = await listRows.count();

    await answerDialogs([exported]);
    await page.getByRole('button', { name: `EXPORT ${NAME}` }).click();
    await status(`Exported "${NAME}" to ${exported}.`).waitFor();
    const file = JSON.parse(readFileSync(exported, 'utf8'));
    expect(file.backdrop).toEqual(BACKDROP);
    expect(file.components.map((c: { cname: string }) => c.cname)).toEqual(HEADER);
    expect(JSON.stringify(file)).not.toContain(confId);

    // The design is here already: the import asks, and adds it only as a named copy.
    const importAgain = async (answer: string, copy: string) => {
      await answerDialogs([exported]);
      await page.getByRole('button', { name: 'IMPORT', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'IMPORT AGAIN?' });
      await dialog.getByText(`Add a copy named "${copy}"?`, { exact: false }).waitFor();
      await dialog.getByRole('button', { name: answer }).click();
      await dialog.waitFor({ state: 'hidden' });
    };
    await importAgain('ADD A COPY', `${NAME} (2)`);
    await status(`Imported the design of ${exported}.`).waitFor();
    await expect.poll(() => listRows.filter({ hasText: NAME }).count()).toBe(2);
    expect(await listRows.count()).toBe(shownBefore + 1);

    const designs = await rows(
      'SELECT id, configName, configType, w, h, bg FROM PRINT_CONFIG WHERE configName IN (?, ?) ORDER BY rowid',
      [NAME, `${NAME} (2)`],
    );
    expect(designs).toHaveLength(2);
    const [original, imported] = designs;
    expect(imported).toMatchObject({
      configName: `${NAME} (2)`,
      configType: 'GST',
      w: 210,
      h: 148,
    });
    expect(imported.id).not.toBe(original.id);
    expect(imported.bg).toMatch(/^backdrop:[A-Za-z0-9]{20}$/);
    expect(imported.bg).not.toBe(original.bg);

    const componentsOf = (id: unknown) =>
      rows('SELECT id, cname, label, x, y, w FROM PRINT_CONFIG_COMPONENTS WHERE confId = ?', [id]);
    const [before, after] = [await componentsOf(original.id), await componentsOf(imported.id)];
    const shape = (comps: Record<string, unknown>[]) => comps.map(({ id: _id, ...rest }) => rest);
    expect(shape(after)).toEqual(shape(before));
    expect(after.map((c) => c.id)).not.toContain(before[0].id);
    expect(after.map((c) => c.id)).not.toContain(before[1].id);

    // Asked again, the copy would be "(3)"; declining stores nothing.
    await importAgain('CANCEL', `${NAME} (3)`);
    const named = 'SELECT COUNT(*) AS n FROM PRINT_CONFIG WHERE configName LIKE ?';
    expect(await rows(named, [`${NAME}%`])).toEqual([{ n: 2 }]);
    expect(
      await rows(
        'SELECT id, contentType, imageBase64 AS base64 FROM PRINT_CONFIG_BACKDROP WHERE confId = ?',
        [imported.id],
      ),
    ).toEqual([{ id: String(imported.bg).slice('backdrop:'.length), ...BACKDROP }]);
  });

  it.each([
    [
      'another shape',
      [{ party: 'x' }],
      'This file is not a design exported by Tessaly: it is of another kind.',
    ],
    [
      '2,500 components',
      {
        format: 'tessaly-design',
        version: 1,
        configuration: { configName: 'Big 2500', w: 210, h: 297 },
        components: Array.from({ length: 2500 }, () => ({
          cname: 'Item',
          x: 0,
          y: 0,
          w: 10,
          size: 12,
        })),
        backdrop: null,
      },
      'This design has 2500 components; a design can have at most 1997, the fields a record table can hold.',
    ],
  ])('refuses a file of %s with the reason and stores nothing', async (_case, content, reason) => {
    const refused = join(files, 'refused.json');
    writeFileSync(refused, JSON.stringify(content));
    const [{ n: stored }] = await rows('SELECT COUNT(*) AS n FROM PRINT_CONFIG');
    await answerDialogs([refused]);
    await page.getByRole('button', { name: 'IMPORT', exact: true }).click();
    await page.getByRole('alert').getByText(reason).waitFor();
    expect(await rows('SELECT COUNT(*) AS n FROM PRINT_CONFIG')).toEqual([{ n: stored }]);
  });
});

describe('records to CSV', () => {
  it('writes the shown rows, all or the search result, for a CSV parser to read back', async () => {
    const all = join(files, 'all.csv');
    await page.goto(`${session.harness.url}/prnt/${confId}/list`);
    await page.getByText('DROP TABLE x;').waitFor();
    await answerDialogs([all]);
    await page.getByRole('button', { name: 'EXPORT CSV' }).click();
    await status('3 rows saved to all.csv').waitFor();
    expect(await status('3 rows saved to all.csv').locator('..').getAttribute('title')).toBe(all);
    const bytes = readFileSync(all);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const read = parse(bytes.toString('utf8'), { bom: true }) as string[][];
    expect(read[0]).toEqual(HEADER);
    expect(read.slice(1).sort()).toEqual([...RECORDS].sort());

    const found = join(files, 'found.csv');
    await page.getByLabel('Search', { exact: true }).fill('रमेश');
    await expect.poll(() => page.getByText('DROP TABLE x;').count()).toBe(0);
    await answerDialogs([found]);
    await page.getByRole('button', { name: 'EXPORT CSV' }).click();
    await status('1 row saved to found.csv').waitFor();
    expect(parse(readFileSync(found, 'utf8'), { bom: true })).toEqual([HEADER, RECORDS[0]]);
  });

  it('writes every record, not only the 300 the list shows, and says how many', async () => {
    const many = await storeDesign();
    const [label] = (await getPrintComponents(many)).map((comp) => comp.label);
    const values = Array.from({ length: 347 }, (_, i) => `('m${i}', 'Party ${i}', ${i})`);
    await execSql(
      `INSERT INTO "tbl_${many}" (id, "${label}", updateOn) VALUES ${values.join(', ')}`,
    );
    const every = join(files, 'every.csv');
    await page.goto(`${session.harness.url}/prnt/${many}/list`);
    await page.getByText('Party 346', { exact: true }).waitFor();
    await answerDialogs([every]);
    await page.getByRole('button', { name: 'EXPORT CSV' }).click();
    await status('350 rows saved to every.csv').waitFor();
    expect(parse(readFileSync(every, 'utf8'), { bom: true })).toHaveLength(351);
  });
});

describe('records to PDF', () => {
  it('has the host save the ticked records, in the list order, on the form at the page size', async () => {
    const pdf = join(files, 'बिल 2026.pdf');
    await page.goto(`${session.harness.url}/prnt/${confId}/list`);
    await page.getByText('DROP TABLE x;').waitFor();
    await page.getByLabel('select all records shown').check();
    await expect.poll(() => page.getByLabel('Include the form').isChecked()).toBe(true);
    await answerDialogs([pdf]);
    await page.getByRole('button', { name: 'SAVE AS PDF' }).click();
    await status('3 pages saved to बिल 2026.pdf').waitFor();
    expect((await session.harness.windowOps()).at(-1)).toEqual({
      op: 'save_pdf',
      label: 'main',
      path: pdf,
      widthMm: 210,
      heightMm: 148,
    });
    const printed = await page.evaluate(() => {
      const frame = document.querySelector('iframe[data-print-frame]') as HTMLIFrameElement;
      return Array.from(frame.contentDocument!.body.children).map((copy) => ({
        text: copy.textContent,
        form: (copy as HTMLElement).style.backgroundImage.startsWith('url("blob:'),
      }));
    });
    const shown = await page.getByRole('rowgroup').last().getByRole('row').allInnerTexts();
    expect(printed.map((copy) => copy.form)).toEqual([true, true, true]);
    expect(printed.map((copy) => RECORDS.findIndex((r) => copy.text!.startsWith(r[0])))).toEqual(
      shown.map((row) => RECORDS.findIndex((r) => row.includes(r[0].split('\n')[0]))),
    );
  });
});

/** Signs the demo administrator in afresh and opens the company page from the dashboard. */
async function openCompanyPage(): Promise<void> {
  await signInAsDemo(page, session.harness.url, 120_000);
  await page.getByRole('link', { name: 'USER' }).click();
  await page.waitForURL('**/usr/0/company');
}

describe('Data card', () => {
  it("lists today's automatic backup, backs up to a chosen file and restores it after the confirmation", async () => {
    await openCompanyPage();
    const card = page.locator('.MuiCard-root', { has: page.getByText('Automatic backups') });
    const backups = card.getByRole('listitem');
    const now = new Date();
    const today = [now.getFullYear(), now.getMonth() + 1, now.getDate()]
      .map((n) => String(n).padStart(2, '0'))
      .join('-');
    await backups.filter({ hasText: today }).first().waitFor();

    // A backup whose name carries its date, as the automatic ones do.
    const backup = join(files, 'बही खाता.2026-03-31.db');
    await answerDialogs([backup]);
    await card.getByRole('button', { name: 'BACK UP NOW' }).click();
    await card.getByText(`Backed up to ${backup}`).waitFor();
    expect(readFileSync(backup).subarray(0, 16).toString('latin1')).toBe('SQLite format 3\0');

    // Work done after the backup, which the restore takes back.
    const records = `SELECT party_name FROM "tbl_${confId}" ORDER BY party_name`;
    const kept = await rows(records);
    await execSql(`DELETE FROM "tbl_${confId}"`);
    expect(await rows(records)).toEqual([]);

    const question =
      'Replace this company\'s designs and records with the backup "बही खाता.2026-03-31.db" of 2026-03-31?';
    const dialog = page.getByRole('dialog');
    await answerDialogs([backup]);
    await card.getByRole('button', { name: 'RESTORE…' }).click();
    await dialog.getByText(question).waitFor();
    await dialog.getByRole('button', { name: 'CANCEL' }).click();
    await dialog.waitFor({ state: 'hidden' });
    expect(await rows(records)).toEqual([]);

    await answerDialogs([backup]);
    await card.getByRole('button', { name: 'RESTORE…' }).click();
    await dialog.getByText(question).waitFor();
    await dialog.getByRole('button', { name: 'RESTORE', exact: true }).click();
    await expect.poll(() => rows(records)).toEqual(kept);
    // The window starts afresh through the start-up gate, which asks for the sign-in.
    await page.getByLabel('Phone No').waitFor();
    // The database as it was before the restore is listed among the backups.
    await openCompanyPage();
    await backups.filter({ hasText: '(before a restore)' }).waitFor();
  });
});
