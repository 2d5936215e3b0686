// Two desks of one company sharing through the stand-in in its auth mode, in two chromium pages
// through the real screens only: each operator signs in, signs the company's sync account in on
// the Company page and switches sharing on; a design and a record made on desk A arrive on desk
// B; the record edited on both collides on B, which reviews it and keeps its own version, and
// both desks end up showing it. The engines run on their own schedule (a cycle at once when
// switched on, 2 s after a save, every 30 s): the test waits for what the screens show.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { repoRoot, type Harness } from '../support/services';
import { e2eSession } from '../support/e2e-session';
import { PATIENCE, submitSignin } from './accounts-probes';
import { designForm } from './design-steps';
import { TEST_SETTINGS } from '@/testing/fake-host';

const DESK_A = { phone: '8200000001', password: 'desk-a 1' };
const DESK_B = { phone: '8200000002', password: 'desk-b 2' };
const SYNC_A = { email: 'desk.a@two-desks.test', password: 'Desk-A sync 1' };
const SYNC_B = { email: 'desk.b@two-desks.test', password: 'Desk-B sync 2' };

const FORM = { name: 'Job Card 2', type: 'Card', widthMm: 148, heightMm: 105 };
const FORM_CARD_TITLE = 'JOB CARD 2';
const FIELDS = [{ name: 'Customer' }, { name: 'Order No' }, { name: 'Amount' }];
const RECORD = { Customer: 'राम Traders', 'Order No': 'SELECT 7', Amount: '1500' };
const AMOUNT_ON_A = '1750';
const AMOUNT_ON_B = '1800';
const SAVED = 'Data saved successfully';

/** A wait for what another desk's engine brings: its 30 s cycle on a busy machine. */
const ARRIVAL = { timeout: 100_000, interval: 3_000 };
/** Each step waits for several of those. */
const JOURNEY_STEP = 300_000;

const services = e2eSession({
  seed: join(repoRoot, 'tests/e2e/fixtures/sharing.json'),
  requireAuth: true,
  // The sign-in service wants the project's key, as the real one does.
  settings: { firebase: { ...TEST_SETTINGS.firebase, apiKey: 'e2e-api-key' } },
});

/** Where the card's pictures go when TESSALY_E2E_SHOTS names a folder; none by default. */
const shotsDir = process.env.TESSALY_E2E_SHOTS;

let deskA: Page;
let deskB: Page;
let harnessB: Harness;

beforeAll(async () => {
  harnessB = await services.otherInstallation();
  const pageOf = async () =>
    (await services.browser.newContext({ viewport: { width: 1024, height: 600 } })).newPage();
  [deskA, deskB] = await Promise.all([pageOf(), pageOf()]);
  if (shotsDir) mkdirSync(shotsDir, { recursive: true });
});

const sharingCard = (page: Page) =>
  page
    .locator('.MuiCard-root')
    .filter({ has: page.getByText('Share between desks', { exact: true }) })
    .last();
const cardStatus = (page: Page) => sharingCard(page).getByRole('status').first();
const back = (page: Page) => page.getByRole('button', { name: 'back', exact: true }).click();
const formCard = (page: Page) =>
  page.getByTestId('config-card').filter({ hasText: FORM_CARD_TITLE });

/** Back (one screen at a time) to the dashboard. */
async function home(page: Page): Promise<void> {
  while (!page.url().endsWith('/app/0/home')) {
    const from = page.url();
    await back(page);
    await page.waitForURL((url) => url.href !== from);
  }
}

async function companyPage(page: Page): Promise<void> {
  await home(page);
  await page.getByRole('link', { name: 'USER' }).click();
  await page.waitForURL('**/usr/0/company');
  await sharingCard(page).waitFor();
}

/** The card shows `text`, and fits (`cardFits`). */
async function cardSays(page: Page, text: string, shot: string): Promise<void> {
  await expect.poll(() => cardStatus(page).innerText(), ARRIVAL).toBe(text);
  await cardFits(page, shot);
}

/** Nothing in the card is cut or spills out of it at this window size; its picture when asked. */
async function cardFits(page: Page, shot: string): Promise<void> {
  const card = sharingCard(page);
  await card.scrollIntoViewIfNeeded();
  expect(await overflowing(card)).toEqual([]);
  if (shotsDir) await card.screenshot({ path: join(shotsDir, `${shot}.png`) });
}

/**
 * The texts of the card that are cut without an ellipsis or reach past the card's right edge.
 */
function overflowing(card: Locator): Promise<string[]> {
  return card.evaluate((root) => {
    const edge = root.getBoundingClientRect().right;
    const ownText = (el: Element) =>
      [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent?.trim());
    return [...root.querySelectorAll<HTMLElement>('*')]
      .filter((el) => ownText(el) && getComputedStyle(el).visibility !== 'hidden')
      .filter((el) => {
        const cut = el.scrollWidth > el.clientWidth + 1;
        const ellipsis = getComputedStyle(el).textOverflow === 'ellipsis';
        return (cut && !ellipsis) || el.getBoundingClientRect().right > edge + 1;
      })
      .map((el) => `${el.tagName}: ${el.textContent}`);
  });
}

async function signIn(page: Page, harness: Harness, account: typeof DESK_A): Promise<void> {
  await page.goto(harness.url + '/');
  await page.waitForURL('**/usr/0/signin');
  await submitSignin(page, account.phone, account.password);
  await page.waitForURL('**/app/0/home');
}

/** On the Company page: the sync sign-in, then the switch. */
async function shareFrom(page: Page, account: typeof SYNC_A): Promise<void> {
  await companyPage(page);
  const card = sharingCard(page);
  await cardSays(page, 'Not shared: this desk keeps its designs and records to itself', 'off');
  await card.getByLabel('Sync email').fill(account.email);
  await card.getByLabel('Sync password').fill(account.password);
  await card.getByRole('button', { name: 'SIGN IN', exact: true }).click();
  const toggle = card.getByLabel('Shared with the other desks');
  await expect.poll(() => toggle.isEnabled(), PATIENCE).toBe(true);
  expect(await card.getByLabel('Sync password').inputValue()).toBe('');
  // The switch follows the stored setting, which changes once the local tables are made.
  await toggle.click();
  await expect.poll(() => toggle.isChecked(), PATIENCE).toBe(true);
  await cardSays(page, 'Shared: up to date', 'up-to-date');
}

/** Whether the locator shows within a few seconds (a screen just opened loads its rows). */
const appears = (locator: Locator) =>
  locator.waitFor({ timeout: 3_000 }).then(
    () => true,
    () => false,
  );
const recordRows = (page: Page) => page.getByRole('row').filter({ has: page.getByRole('cell') });

/** The form's record list opened afresh from the dashboard; false while the form is not there. */
async function freshRecordList(page: Page): Promise<boolean> {
  if (page.url().endsWith('/app/0/home')) {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.waitForURL('**/conf/list');
  }
  await home(page);
  const card = formCard(page);
  if (!(await appears(card))) return false;
  await card.getByRole('link', { name: 'VIEW' }).click();
  await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/list$/);
  return true;
}

/** The record's row once the list shows it with `text`, opening the list again until then. */
async function recordRow(page: Page, text: string): Promise<Locator> {
  const row = recordRows(page).filter({ hasText: text });
  await expect
    .poll(async () => {
      return (await freshRecordList(page)) && (await appears(row));
    }, ARRIVAL)
    .toBe(true);
  expect(await recordRows(page).count()).toBe(1);
  return row;
}

async function openRecord(page: Page): Promise<void> {
  const row = await recordRow(page, RECORD.Customer);
  await row.getByRole('button', { name: 'view record' }).click();
  await page.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/[A-Za-z0-9]{20}\/save$/);
  await expect.poll(() => page.getByLabel('Customer').inputValue(), PATIENCE).toBe(RECORD.Customer);
}

async function saveAmount(page: Page, amount: string): Promise<string> {
  await page.getByLabel('Amount').fill(amount);
  await page.getByRole('button', { name: 'SAVE', exact: true }).click();
  const outcome = page.getByText(SAVED, { exact: true }).or(page.getByRole('alert')).first();
  await outcome.waitFor({ timeout: PATIENCE.timeout });
  return outcome.innerText();
}

describe('two desks of one company sharing through the real screens', () => {
  it(
    'desk A signs in, switches sharing on, designs a form and enters a record',
    async () => {
      await signIn(deskA, services.harness, DESK_A);
      await shareFrom(deskA, SYNC_A);

      await home(deskA);
      await designForm(deskA, FORM, FIELDS);

      await home(deskA);
      await formCard(deskA).getByRole('link', { name: 'CREATE' }).click();
      await deskA.waitForURL(/\/prnt\/[A-Za-z0-9]{20}\/n\/save$/);
      for (const [name, value] of Object.entries(RECORD)) await deskA.getByLabel(name).fill(value);
      await deskA.getByRole('button', { name: 'SAVE', exact: true }).click();
      await expect.poll(() => deskA.getByRole('status').innerText(), PATIENCE).toBe(SAVED);

      await companyPage(deskA);
      await cardSays(deskA, 'Shared: up to date', 'sent');
    },
    JOURNEY_STEP,
  );

  it(
    'desk B signs in, switches sharing on, and the form and the record arrive',
    async () => {
      await signIn(deskB, harnessB, DESK_B);
      await shareFrom(deskB, SYNC_B);
      await openRecord(deskB);
      for (const [name, value] of Object.entries(RECORD))
        expect(await deskB.getByLabel(name).inputValue()).toBe(value);
    },
    JOURNEY_STEP,
  );

  it(
    'the record edited on both desks collides on B; B reviews it and keeps its own',
    async () => {
      // B's record screen stays open while A's edit is shared.
      await openRecord(deskA);
      expect(await saveAmount(deskA, AMOUNT_ON_A)).toBe(SAVED);
      await companyPage(deskA);
      await cardSays(deskA, 'Shared: up to date', 'sent-edit');

      // B's save either meets A's version already here (refused, B's kept) or loses at the service.
      await saveAmount(deskB, AMOUNT_ON_B);
      await companyPage(deskB);
      await cardSays(deskB, "1 change collided with another desk's — REVIEW", 'collided');
      const card = sharingCard(deskB);
      await card.getByRole('button', { name: 'REVIEW' }).click();
      const collision = card.getByRole('listitem').filter({ hasText: FORM.name });
      await collision.waitFor();
      expect(await collision.innerText()).toContain(AMOUNT_ON_B);
      await cardFits(deskB, 'review');
      await collision.getByRole('button', { name: 'USE MINE' }).click();
      await cardSays(deskB, 'Shared: up to date', 'settled');

      await recordRow(deskB, AMOUNT_ON_B);
      await recordRow(deskA, AMOUNT_ON_B);
    },
    JOURNEY_STEP,
  );
});
