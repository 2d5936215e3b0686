// Field names that derive one label, SQL keywords, the record table's own column names, and a
// name with quotes and brackets, through the real screens in chromium: designed, a record saved,
// found in the list, searched by one column and reopened with each value in its own field.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { demoCompanyRows } from '../support/demo-session';
import { e2eSession } from '../support/e2e-session';

/** Each field's name and the value the record gives it; no value contains another. */
const FIELDS: ReadonlyArray<readonly [string, string]> = [
  ['Item 1', 'Ball pens'],
  ['Item 2', 'Ledger paper'],
  ['Name', 'Asha'],
  ['NAME', 'ASHA KULKARNI'],
  ['ग्राहक का नाम', 'राम प्रसाद'],
  ['पता', 'पुणे 411001'],
  ['ID', 'INV-7'],
  ['UpdateOn', '5 Jan 2026'],
  ['Order', 'ORD 42'],
  ['Qty "boxes" [max]', '12 "large" [3]'],
];
const CONFIG_NAME = 'Field Names Form';

const session = e2eSession({ viewport: { width: 1600, height: 900 }, signIn: true });
let page: Page;

const status = () => page.getByRole('status');
const field = (name: string) => page.getByLabel(name, { exact: true });
const card = () => page.getByTestId('config-card').filter({ hasText: CONFIG_NAME.toUpperCase() });
const listedNames = () => page.getByRole('row').locator('[role=cell]:nth-child(2)').allInnerTexts();

async function search(type: string, text: string) {
  await page.getByRole('combobox', { name: 'Search Type' }).click();
  await page.getByRole('option', { name: type, exact: true }).click();
  await page.getByRole('listbox').waitFor({ state: 'hidden' });
  await page.getByLabel('Search', { exact: true }).fill(text);
}

beforeAll(() => {
  page = session.page;
});

describe('field names', () => {
  it('designs a page with the fields and stores a label of its own for each', async () => {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.getByRole('link', { name: 'NEW' }).click();
    await page.waitForURL('**/conf/n/save');
    await page.getByLabel('Name').fill(CONFIG_NAME);
    for (const [name, value] of FIELDS) {
      await page.getByRole('button', { name: 'ADD' }).click();
      await page.getByLabel('Name').nth(1).fill(name);
      await page.getByLabel('Sample Value').fill(value);
      await page.getByRole('button', { name: 'ADD' }).click();
    }
    await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
    await page.getByRole('dialog').getByLabel('Type').fill('Bill');
    await page.getByRole('dialog').getByRole('button', { name: 'SAVE' }).click();
    await page.waitForURL('**/conf/list');

    const comps = await demoCompanyRows(
      session.harness,
      'SELECT cname, label FROM PRINT_CONFIG_COMPONENTS ORDER BY rowid',
    );
    expect(comps.map((c) => c.cname)).toEqual(FIELDS.map(([name]) => name));
    const labels = comps.map((c) => String(c.label).toLowerCase());
    expect(new Set(labels).size).toBe(FIELDS.length);
    expect(labels.filter((label) => ['id', 'cid', 'updateon'].includes(label))).toEqual([]);
  });

  it('saves a record holding every value', async () => {
    await session.signIn();
    await card().getByRole('link', { name: 'CREATE' }).click();
    await page.getByText(CONFIG_NAME, { exact: true }).waitFor();
    for (const [name, value] of FIELDS) await field(name).fill(value);
    await page.getByRole('button', { name: 'SAVE', exact: true }).click();
    await expect.poll(() => status().innerText()).toBe('Data saved successfully');
  });

  it('lists the record with each value in its own column, finds it by one column and reopens it', async () => {
    await session.signIn();
    await card().getByRole('link', { name: 'VIEW' }).click();
    const row = page.getByRole('row').filter({ hasText: 'Ball pens' });
    await row.waitFor();
    expect(await page.getByRole('columnheader').allInnerTexts()).toEqual([
      '#',
      ...FIELDS.map(([name]) => name.toUpperCase()),
      'VIEW',
    ]);
    expect(await row.getByRole('cell').allInnerTexts()).toEqual([
      '1',
      ...FIELDS.map(([, value]) => value),
      '',
    ]);

    await search('ORDER', 'ord 4');
    await expect.poll(listedNames).toEqual(['Ball pens']);
    await search('ORDER', 'Ball');
    await expect.poll(listedNames).toEqual([]);
    await search('QTY "BOXES" [MAX]', '"large" [');
    await expect.poll(listedNames).toEqual(['Ball pens']);

    await row.getByRole('button', { name: 'view record' }).click();
    await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/[A-Za-z0-9]{20}\/save$/);
    for (const [name, value] of FIELDS)
      await expect.poll(() => field(name).inputValue()).toBe(value);
  });
});
