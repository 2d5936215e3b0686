// The whole journey of one operator in the real window under Xvfb, driven through WebKitGTK's
// WebDriver against the stand-in services: sign in with the demo account, design a page with
// three fields, enter two records, find one, print it, open the company page and sign out.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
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
} from './journey-data';
import type { JourneyPage } from './journey-page';
import type { Session } from './webdriver';
import { saveShot, startWindowSession, type WindowSession } from './window-session';

const ID = '[A-Za-z0-9]{20}';

let running: WindowSession;
let session: Session;
let page: JourneyPage;

beforeAll(async () => {
  // WebKit ignores print() in a page under automation: the frames' print() is recorded instead.
  running = await startWindowSession('journey', { TESSALY_TEST_SCRIPT: RECORD_PRINTS_SCRIPT });
  ({ session, page } = running);
});

// With TESSALY_JOURNEY_SHOTS naming a folder, a failed step leaves a picture of the window there.
afterEach(async (context) => {
  if (context.task.result?.state === 'fail') await saveShot(page, context.task.name);
});

afterAll(async () => {
  await running?.stop();
});

const dashboardCard = (name: string) =>
  `//*[@data-testid='config-card'][.//*[normalize-space()=${JSON.stringify(name)}]]`;

describe('the journey of one operator in the window', () => {
  it('signs in with the demo account and reaches the dashboard', async () => {
    await page.waitForPath('/usr/0/signin');
    await page.fill('Phone No', DEMO_PHONE);
    await page.fill('Password', DEMO_PASSWORD);
    await page.clickButton('Sign in');
    await page.waitForPath('/app/0/home');
  });

  it('designs a page with three fields', async () => {
    await page.clickLink('CONFIGURE');
    await page.waitForPath('/conf/list');
    await page.clickLink('NEW');
    await page.waitForPath('/conf/n/save');
    await page.fill('Name', PAGE.name);
    await page.fill('Width (mm)', String(PAGE.widthMm));
    await page.fill('Height (mm)', String(PAGE.heightMm));
    for (const field of FIELDS) {
      await page.clickButton('ADD');
      await page.fill('Name', field.name, 1);
      await page.fill('Sample Value', field.sample);
      await page.clickButton('ADD');
    }
    await page.clickButton('SAVE CONFIG');
    await page.fill('Type', PAGE.type);
    await page.clickXpath(
      "//*[@role='dialog']//button[normalize-space()='SAVE']",
      'the dialog SAVE',
    );
    await page.waitForPath('/conf/list');
    await page.waitForText(PAGE.name);
  });

  it('enters two records', async () => {
    for (const record of RECORDS) {
      await page.clickButton('back');
      await page.waitForPath('/app/0/home');
      await page.clickXpath(
        `${dashboardCard(PAGE_CARD_TITLE)}//a[normalize-space()='CREATE']`,
        'CREATE',
      );
      await page.waitForPath(new RegExp(`^/prnt/${ID}/n/save$`));
      for (const [name, value] of Object.entries(record)) await page.fill(name, value);
      await page.clickXpath("//button[normalize-space()='SAVE']", 'SAVE');
      await page.waitForText('Data saved successfully');
    }
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.find(
      `${dashboardCard(PAGE_CARD_TITLE)}//*[normalize-space()='${RECORDS.length}']`,
      'the record count',
    );
  });

  it('finds one record by searching and prints it', async () => {
    await page.clickXpath(`${dashboardCard(PAGE_CARD_TITLE)}//a[normalize-space()='VIEW']`, 'VIEW');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/list$`));
    await page.waitForText(RECORDS[0].Customer);
    // The list searches by its first field until another is chosen.
    await page.fill('Search', WANTED_RECORD.Customer.slice(0, 5).toLowerCase());
    await page.waitForScript(
      'one row left',
      `const rows = [...document.querySelectorAll('[role=row]')].filter((row) => row.querySelector('[role=cell]'));
       return rows.length === 1 && rows[0].textContent.includes(arguments[0]);`,
      [WANTED_RECORD.Customer],
    );
    await page.clickButton('view record');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/${ID}/save$`));
    await page.waitForScript(
      'the record loaded',
      `
      return [...document.querySelectorAll('input')].some((input) => input.value === arguments[0]);`,
      [WANTED_RECORD.Customer],
    );
    await page.clickButton('PRINT');

    const printed = await page.waitForScript<PrintedFrame[]>(
      'the print frame printed',
      'return window.__journeyPrinted.length ? window.__journeyPrinted : null',
    );
    expect(printedRecordProblems(printed)).toEqual([]);
  });

  it('opens the company page and signs out', async () => {
    await page.clickButton('back');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/list$`));
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.clickLink('USER');
    await page.waitForPath('/usr/0/company');
    await page.waitForText(DEMO_COMPANY_NAME);
    await page.clickButton('SIGN-OUT');
    await page.clickXpath("//*[@role='dialog']//button[normalize-space()='Sign Out']", 'Sign Out');
    await page.waitForPath('/usr/0/signin');
    await page.findField('Phone No');
    expect(await session.execute('return Object.keys(localStorage)')).toEqual([
      'tessaly.dbversion',
    ]);
  });
});
