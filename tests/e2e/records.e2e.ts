// Records in chromium against the harness and the stand-in services: a record entered and saved
// with its messages, a failing save, the record reopened from the list, searches while typing,
// and the dashboard's counts after returning.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { installHarnessBridge } from '../support/services';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import { DEMO_COMPANY, demoCompanyRows } from '../support/demo-session';
import { e2eSession } from '../support/e2e-session';
import {
  newComponent,
  newPage,
  savePrintConfig,
  type PrintComponent,
  withPageId,
} from '@/designer/print-config';
import { saveRecord } from '@/records/record-tables';
import { execSql } from '@/storage/company-db';
import { deferred } from '@/testing/deferred';

const session = e2eSession({ viewport: { width: 1366, height: 768 }, signIn: true });
let page: Page;

const storedRows = (query: string, values: unknown[] = []) =>
  demoCompanyRows(session.harness, query, values);
const signIn = () => session.signIn();

const component = (cname: string, x: number, y: number): PrintComponent => ({
  ...newComponent(),
  cname,
  content: cname,
  x,
  y,
  w: 150,
});

/** Stores a configuration through the model on the bridge the page uses; answers its id. */
async function storeConfiguration(configName: string, comps: PrintComponent[]): Promise<string> {
  const config = withPageId({ ...newPage(), configName, w: 148, h: 105 });
  await savePrintConfig(config, comps);
  return config.id;
}

const card = (name: string) => page.getByTestId('config-card').filter({ hasText: name });
const card0 = () => page.getByTestId('config-card').first();
const status = () => page.getByRole('status');
const saveButton = () => page.getByRole('button', { name: 'SAVE', exact: true });
const previewText = (text: string) =>
  page.getByTestId('page-box').getByTestId('page-text').filter({ hasText: text });

/** Collects every text the message line shows from now on, transient ones included. */
async function recordMessages() {
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { seenMessages: string[] }).seenMessages = seen;
    new MutationObserver(() => {
      const text = document.querySelector('[role=status]')?.textContent ?? '';
      if (text && seen.at(-1) !== text) seen.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}
const seenMessages = () =>
  page.evaluate(() => (window as unknown as { seenMessages: string[] }).seenMessages);

let invoiceId: string;
let badId: string;

beforeAll(async () => {
  page = session.page;

  // The page's company is the demo company, which is also the default of these settings.
  installMemoryLocalStorage();
  installHarnessBridge(session.harness, session.settings!);
  invoiceId = await storeConfiguration('tax invoice', [
    component('Party Name', 20, 30),
    component('City', 20, 60),
    component('Amount', 300, 30),
  ]);
  badId = await storeConfiguration('Order Slip', [component('Order', 20, 30)]);
  // A record table made elsewhere that refuses the order number 42.
  await execSql(
    `CREATE TABLE "tbl_${badId}" ("id" TEXT PRIMARY KEY NOT NULL, "cid" TEXT, "updateOn" INTEGER, "order" TEXT CHECK ("order" <> '42'))`,
  );
});

describe('records', () => {
  it('creates a record: empty fields refused, saved with SAVE disabled, an edit after the save stored on the same record', async () => {
    await signIn();
    await expect.poll(() => card('TAX INVOICE').getByRole('heading').innerText()).toBe('0');
    await card('TAX INVOICE').getByRole('link', { name: 'CREATE' }).click();
    await page.waitForURL(`**/prnt/${invoiceId}/n/save`);
    await page.getByText('tax invoice', { exact: true }).waitFor();

    await saveButton().click();
    expect(await status().innerText()).toBe('Some fields are empty');
    expect(await status().evaluate((el) => getComputedStyle(el).color)).toBe('rgb(211, 47, 47)');
    expect(await saveButton().isEnabled()).toBe(true);

    await page.getByLabel('Party Name').fill('Ravi Traders');
    await page.getByLabel('City').fill('Pune');
    await page.getByLabel('Amount').fill('120');
    expect(await previewText('Ravi Traders').isVisible()).toBe(true);
    await recordMessages();
    await saveButton().click();
    await expect.poll(() => status().innerText()).toBe('Data saved successfully');
    expect(await seenMessages()).toEqual(['Please wait while saving', 'Data saved successfully']);
    expect(await status().evaluate((el) => getComputedStyle(el).color)).toBe('rgb(0, 101, 101)');
    expect(await saveButton().isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'PRINT' }).isEnabled()).toBe(true);

    const [first, ...others] = await storedRows(`SELECT * FROM tbl_${invoiceId}`);
    expect(others).toEqual([]);
    expect(first).toEqual({
      id: expect.stringMatching(/^[A-Za-z0-9]{20}$/),
      cid: DEMO_COMPANY,
      updateOn: 0,
      party_name: 'Ravi Traders',
      city: 'Pune',
      amount: '120',
    });

    // An edit after the save is offered for saving and stored on the same record, so what PRINT
    // prints is what is kept.
    await page.getByLabel('Amount').fill('1200');
    expect(await status().count()).toBe(0);
    expect(await saveButton().isEnabled()).toBe(true);
    await saveButton().click();
    await expect.poll(() => status().innerText()).toBe('Data saved successfully');
    expect(await saveButton().isDisabled()).toBe(true);
    expect(await storedRows(`SELECT * FROM tbl_${invoiceId}`)).toEqual([
      { ...first, amount: '1200' },
    ]);
  });

  it('shows the database message in red when a save fails and lets SAVE be pressed again', async () => {
    await page.goto(`${session.harness.url}/prnt/${badId}/n/save`);
    await page.getByRole('textbox', { name: 'Order' }).fill('42');
    await saveButton().click();
    await expect.poll(() => status().innerText()).toMatch(/CHECK constraint failed/);
    expect(await status().evaluate((el) => getComputedStyle(el).color)).toBe('rgb(211, 47, 47)');
    expect(await saveButton().isEnabled()).toBe(true);
    expect(await page.getByRole('textbox', { name: 'Order' }).inputValue()).toBe('42');
  });

  it('shows one clear line for a configuration id that names nothing', async () => {
    for (const id of ['NoSuchConfiguration1', 'x%3B%20DROP%20TABLE%20PRINT_CONFIG']) {
      await page.goto(`${session.harness.url}/prnt/${id}/n/save`);
      expect(await page.getByRole('alert').innerText()).toBe(
        'There is no print configuration with this id',
      );
    }
    expect(await storedRows('SELECT COUNT(*) AS n FROM PRINT_CONFIG')).toEqual([{ n: 2 }]);
  });

  it('reopens a saved record from the list with its values in fields and preview', async () => {
    await signIn();
    await card('TAX INVOICE').getByRole('link', { name: 'VIEW' }).click();
    await page.waitForURL(`**/prnt/${invoiceId}/list`);
    const row = page.getByRole('row').filter({ hasText: 'Ravi Traders' });
    await row.waitFor();
    expect(await page.getByRole('columnheader').allInnerTexts()).toEqual([
      '#',
      'PARTY NAME',
      'CITY',
      'AMOUNT',
      'VIEW',
    ]);
    expect(await row.getByRole('cell').allInnerTexts()).toEqual([
      '1',
      'Ravi Traders',
      'Pune',
      '1200',
      '',
    ]);

    await row.getByRole('button', { name: 'view record' }).click();
    await page.waitForURL(new RegExp(`/prnt/${invoiceId}/[A-Za-z0-9]{20}/save$`));
    await expect.poll(() => page.getByLabel('Party Name').inputValue()).toBe('Ravi Traders');
    expect(await page.getByLabel('Amount').inputValue()).toBe('1200');
    expect(await previewText('Pune').isVisible()).toBe(true);

    // Saving it again updates the same record.
    await page.getByLabel('City').fill('Mumbai');
    await saveButton().click();
    await expect.poll(() => status().innerText()).toBe('Data saved successfully');
    expect(await storedRows(`SELECT party_name, city FROM tbl_${invoiceId}`)).toEqual([
      { party_name: 'Ravi Traders', city: 'Mumbai' },
    ]);
  });

  it('searches by two different fields while typing, the latest search winning over a slower earlier one', async () => {
    const comps = (
      await storedRows('SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = ? ORDER BY rowid', [
        invoiceId,
      ])
    ).map((c) => ({ label: String(c.label), type: String(c.type) }));
    for (const [party_name, city, amount] of [
      ['Rakesh Stores', 'Pune', '10'],
      ['Asha Textiles', 'Agra', '20'],
      ['Ramesh & Co', 'Nagpur', '30'],
      ['Rohit Paper', 'Pune', '40'],
    ]) {
      await saveRecord(invoiceId, comps, { party_name, city, amount });
    }

    // Hold back the search for "R" until the answer of the one for "Ra" has arrived, so that the
    // earlier search answers last.
    const searchFor = (text: string) => (body: string) =>
      body.includes('LIKE') && body.includes(JSON.stringify(`%${text}%`));
    const releaseR = deferred<void>();
    await page.route('**/__tessaly/invoke', async (route) => {
      if (searchFor('R')(route.request().postData() ?? '')) await releaseR.promise;
      await route.continue();
    });
    await signIn();
    await card('TAX INVOICE').getByRole('link', { name: 'VIEW' }).click();
    await page.getByRole('row').nth(5).waitFor();
    const names = async () =>
      (await page.getByRole('row').locator('[role=cell]:nth-child(2)').allInnerTexts()).sort();

    const answerTo = (text: string) =>
      page.waitForResponse((r) => searchFor(text)(r.request().postData() ?? ''));
    const answerToRa = answerTo('Ra');
    const lateAnswer = answerTo('R');
    await page.getByLabel('Search', { exact: true }).pressSequentially('Ra');
    await answerToRa;
    await expect.poll(names).toEqual(['Rakesh Stores', 'Ramesh & Co', 'Ravi Traders']);
    releaseR.resolve();
    await lateAnswer;
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))),
    );
    expect(await names()).toEqual(['Rakesh Stores', 'Ramesh & Co', 'Ravi Traders']);
    await page.unroute('**/__tessaly/invoke');

    await page.getByLabel('Search Type').click();
    await page.getByRole('option', { name: 'CITY' }).click();
    expect(await names()).toHaveLength(3); // choosing a type alone does not search
    await page.getByLabel('Search', { exact: true }).fill('');
    await expect.poll(names).toHaveLength(5);
    await page.getByLabel('Search', { exact: true }).pressSequentially('pun');
    await expect.poll(names).toEqual(['Rakesh Stores', 'Rohit Paper']);
  });

  it('shows the new counts on the dashboard after returning', async () => {
    await page.getByRole('button', { name: 'back' }).click();
    await page.waitForURL('**/app/0/home');
    await expect.poll(() => card('TAX INVOICE').getByRole('heading').innerText()).toBe('5');
    expect(await card('ORDER SLIP').getByRole('heading').innerText()).toBe('0');
  });

  it('lays the cards out six to a row from 1536 px, four from 1200 px, and at their own width below', async () => {
    const cardShare = async () =>
      page.evaluate(() => {
        const cell = document.querySelector('[data-testid=config-card]')!.parentElement!;
        return (
          cell.getBoundingClientRect().width / cell.parentElement!.getBoundingClientRect().width
        );
      });
    for (const [width, share] of [
      [1600, 1 / 6],
      [1300, 1 / 4],
    ]) {
      await page.setViewportSize({ width, height: 768 });
      expect(Math.abs((await cardShare()) - share)).toBeLessThan(0.01);
    }
    await page.setViewportSize({ width: 1024, height: 600 });
    const card = card0();
    const buttonsWidth = await card.getByRole('group').evaluate((group) => group.scrollWidth);
    const cardWidth = (await card.boundingBox())!.width;
    expect(cardWidth).toBeLessThan(1024 / 4);
    expect(cardWidth).toBeGreaterThanOrEqual(buttonsWidth);
    await page.setViewportSize({ width: 1366, height: 768 });
  });
});
