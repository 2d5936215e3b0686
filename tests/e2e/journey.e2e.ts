// The whole journey of one operator in chromium, from a fresh installation: sign in with the demo
// account, design a page with three fields, enter two records, find one, print it, sign out.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../support/browser';
import { settingsFor, startHarness, startStandin, type Harness, type Standin } from '../support/services';
import { APP_COMPANY, APP_COMPANY_DETAIL, DB_VERSION, SOFT_USER, localSettings, submitSignin } from './accounts-probes';

const FIELDS = [
  { name: 'Customer', sample: 'Sample Customer' },
  { name: 'Town', sample: 'Sample Town' },
  { name: 'Amount', sample: '999' },
];
const RECORDS = [
  { Customer: 'Meera Textiles', Town: 'Pune', Amount: '1500' },
  { Customer: 'Kiran Hardware', Town: 'Nashik', Amount: '320' },
];

let standin: Standin;
let harness: Harness;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  standin = await startStandin();
  harness = await startHarness({ settings: settingsFor(standin.url) });
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  // Every print frame's print() is recorded instead of opening a dialog.
  await context.addInitScript(() => {
    const printed: Array<{ html: string; page: unknown }> = [];
    (window as unknown as { printed: typeof printed }).printed = printed;
    const contentWindow = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow')!;
    Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
      configurable: true,
      get() {
        const frameWindow = contentWindow.get!.call(this) as Window | null;
        if (frameWindow) {
          frameWindow.print = () => {
            printed.push({ html: frameWindow.document.body.innerHTML, page: window.__tessalyPrintPage });
          };
        }
        return frameWindow;
      },
    });
  });
  page = await context.newPage();
});

afterAll(async () => {
  await browser?.close();
  await harness?.stop();
  await standin?.stop();
});

const back = () => page.getByRole('button', { name: 'back' }).click();
const card = (name: string) => page.getByTestId('config-card').filter({ hasText: name });
const status = () => page.getByRole('status');

describe('the journey of one operator', () => {
  it('signs in with the demo account on a fresh installation and reaches the dashboard', async () => {
    await page.goto(harness.url + '/');
    await page.waitForURL('**/usr/0/signin');
    await submitSignin(page, '9000000001', 'demo1234');
    await page.waitForURL('**/app/0/home');
    await page.getByRole('link', { name: 'CONFIGURE' }).waitFor();
  });

  it('designs a page with three fields', async () => {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.waitForURL('**/conf/list');
    await page.getByRole('link', { name: 'NEW' }).click();
    await page.waitForURL('**/conf/n/save');
    await page.getByLabel('Name').fill('Delivery Note');
    await page.getByLabel('Width (mm)').fill('148');
    await page.getByLabel('Height (mm)').fill('105');
    for (const field of FIELDS) {
      await page.getByRole('button', { name: 'ADD' }).click();
      await page.getByLabel('Name').nth(1).fill(field.name);
      await page.getByLabel('Sample Value').fill(field.sample);
      await page.getByRole('button', { name: 'ADD' }).click();
    }
    await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Type').fill('Note');
    await dialog.getByRole('button', { name: 'SAVE' }).click();
    await page.waitForURL('**/conf/list');
    await page.getByRole('row').filter({ hasText: 'Delivery Note' }).waitFor();
  });

  it('enters two records', async () => {
    for (const record of RECORDS) {
      await back();
      await page.waitForURL('**/app/0/home');
      await card('DELIVERY NOTE').getByRole('link', { name: 'CREATE' }).click();
      await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/n\/save$/);
      for (const [name, value] of Object.entries(record)) await page.getByLabel(name).fill(value);
      await page.getByRole('button', { name: 'SAVE', exact: true }).click();
      await expect.poll(() => status().innerText()).toBe('Data saved successfully');
    }
    await back();
    await page.waitForURL('**/app/0/home');
    await expect.poll(() => card('DELIVERY NOTE').getByRole('heading').innerText()).toBe('2');
  });

  it('finds one record by searching and prints it', async () => {
    await card('DELIVERY NOTE').getByRole('link', { name: 'VIEW' }).click();
    await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/list$/);
    await page.getByRole('row').filter({ hasText: 'Meera Textiles' }).waitFor();
    await page.getByLabel('Search Type').click();
    await page.getByRole('option', { name: 'TOWN' }).click();
    await page.getByLabel('Search', { exact: true }).fill('nas');
    const rows = page.getByRole('row').filter({ has: page.getByRole('cell') });
    await expect.poll(() => rows.allInnerTexts()).toEqual([expect.stringContaining('Kiran Hardware')]);

    await rows.first().getByRole('button', { name: 'view record' }).click();
    await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/[A-Za-z0-9]{20}\/save$/);
    await expect.poll(() => page.getByLabel('Customer').inputValue()).toBe('Kiran Hardware');
    await page.getByRole('button', { name: 'PRINT' }).click();

    const printedSoFar = () =>
      page.evaluate(() => (window as unknown as { printed: Array<{ html: string; page: unknown }> }).printed);
    await expect.poll(async () => (await printedSoFar()).length).toBe(1);
    const printed = await printedSoFar();
    expect(printed[0].page).toEqual({ widthMm: 148, heightMm: 105 });
    for (const value of Object.values(RECORDS[1])) expect(printed[0].html).toContain(value);
    expect(printed[0].html).not.toContain('Meera Textiles');
  });

  it('opens the company page and signs out back to the sign-in screen', async () => {
    await back();
    await back();
    await page.waitForURL('**/app/0/home');
    await page.getByRole('link', { name: 'USER' }).click();
    await page.waitForURL('**/usr/0/company');
    await page.getByText('Tessaly Demo Printers').first().waitFor();
    await expect.poll(async () => Object.keys(await localSettings(page)).sort()).toEqual(
      [APP_COMPANY_DETAIL, APP_COMPANY, DB_VERSION, SOFT_USER].sort(),
    );

    await page.getByRole('button', { name: 'SIGN-OUT' }).click();
    await page.getByRole('dialog', { name: 'SIGN OUT?' }).getByRole('button', { name: 'Sign Out' }).click();
    await page.waitForURL('**/usr/0/signin');
    await page.getByLabel('Phone No').waitFor();
    expect(Object.keys(await localSettings(page))).toEqual([DB_VERSION]);
    expect(await page.getByRole('banner').count()).toBe(0);
  });
});
