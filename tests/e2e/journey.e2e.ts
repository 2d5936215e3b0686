// The whole journey of one operator in chromium, from a fresh installation: sign in with the demo
// account, design a page with three fields, enter two records, find one, print it, sign out.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  APP_COMPANY,
  APP_COMPANY_DETAIL,
  DB_VERSION,
  SOFT_USER,
  PATIENCE,
  localSettings,
  submitSignin,
} from './accounts-probes';
import { e2eSession } from '../support/e2e-session';
import { designForm } from './design-steps';
import {
  DEMO_COMPANY_NAME,
  DEMO_PASSWORD,
  DEMO_PHONE,
  FIELDS,
  PAGE,
  PAGE_CARD_TITLE,
  RECORD_PRINTS_SCRIPT,
  RECORDS,
  WANTED_RECORD,
  printedRecordProblems,
  type PrintedFrame,
} from '../native/journey-data';

const services = e2eSession();
let page: Page;

beforeAll(async () => {
  const context = await services.browser.newContext({ viewport: { width: 1366, height: 768 } });
  await context.addInitScript({ content: RECORD_PRINTS_SCRIPT });
  page = await context.newPage();
});

const back = () => page.getByRole('button', { name: 'back' }).click();
const card = () => page.getByTestId('config-card').filter({ hasText: PAGE_CARD_TITLE });
const status = () => page.getByRole('status');
const printedFrames = () =>
  page.evaluate(() => (window as unknown as { __journeyPrinted: PrintedFrame[] }).__journeyPrinted);

describe('the journey of one operator', () => {
  it('signs in with the demo account on a fresh installation and reaches the dashboard', async () => {
    await page.goto(services.harness.url + '/');
    await page.waitForURL('**/usr/0/signin');
    await submitSignin(page, DEMO_PHONE, DEMO_PASSWORD);
    await page.waitForURL('**/app/0/home');
  });

  it('designs a page with three fields', async () => {
    await designForm(page, PAGE, FIELDS);
  });

  it('enters two records', async () => {
    for (const record of RECORDS) {
      await back();
      await page.waitForURL('**/app/0/home');
      await card().getByRole('link', { name: 'CREATE' }).click();
      await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/n\/save$/);
      for (const [name, value] of Object.entries(record)) await page.getByLabel(name).fill(value);
      await page.getByRole('button', { name: 'SAVE', exact: true }).click();
      await expect.poll(() => status().innerText(), PATIENCE).toBe('Data saved successfully');
    }
    await back();
    await page.waitForURL('**/app/0/home');
    await expect
      .poll(() => card().getByRole('heading').innerText(), PATIENCE)
      .toBe(String(RECORDS.length));
  });

  it('finds one record by searching another field and prints it', async () => {
    await card().getByRole('link', { name: 'VIEW' }).click();
    await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/list$/);
    const rows = page.getByRole('row').filter({ has: page.getByRole('cell') });
    await expect.poll(() => rows.count(), PATIENCE).toBe(RECORDS.length);
    await page.getByLabel('Search Type').click();
    await page.getByRole('option', { name: 'TOWN' }).click();
    await page
      .getByLabel('Search', { exact: true })
      .fill(WANTED_RECORD.Town.slice(0, 3).toLowerCase());
    await expect
      .poll(() => rows.allInnerTexts(), PATIENCE)
      .toEqual([expect.stringContaining(WANTED_RECORD.Customer)]);

    await rows.first().getByRole('button', { name: 'view record' }).click();
    await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/[A-Za-z0-9]{20}\/save$/);
    await expect
      .poll(() => page.getByLabel('Customer').inputValue(), PATIENCE)
      .toBe(WANTED_RECORD.Customer);
    await page.getByRole('button', { name: 'PRINT' }).click();

    await expect.poll(async () => (await printedFrames()).length, PATIENCE).toBeGreaterThan(0);
    expect(printedRecordProblems(await printedFrames())).toEqual([]);
  });

  it('opens the company page and signs out back to the sign-in screen', async () => {
    await back();
    await back();
    await page.waitForURL('**/app/0/home');
    await page.getByRole('link', { name: 'USER' }).click();
    await page.waitForURL('**/usr/0/company');
    await page.getByText(DEMO_COMPANY_NAME).first().waitFor();
    await expect
      .poll(async () => Object.keys(await localSettings(page)).sort(), PATIENCE)
      .toEqual([APP_COMPANY_DETAIL, APP_COMPANY, DB_VERSION, SOFT_USER].sort());

    await page.getByRole('button', { name: 'SIGN-OUT' }).click();
    await page
      .getByRole('dialog', { name: 'SIGN OUT?' })
      .getByRole('button', { name: 'Sign Out' })
      .click();
    await page.waitForURL('**/usr/0/signin');
    await page.getByLabel('Phone No').waitFor();
    expect(Object.keys(await localSettings(page))).toEqual([DB_VERSION]);
    expect(await page.getByRole('banner').count()).toBe(0);
  });
});
