// The whole journey of one operator in the real window under Xvfb, driven through WebKitGTK's
// WebDriver against the stand-in services: sign in with the demo account, design a page with
// three fields, enter two records, find one, print it, open the company page and sign out.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { settingsFor, startStandin, type Standin } from '../support/services';
import { JourneyPage } from './journey-page';
import { Session, startDriver, type Driver } from './webdriver';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const automationBin = join(buildDir, 'host/app/tessaly-automation');

// WebKit ignores print() in a page under automation: every frame's print() is recorded instead.
const recordPrints = `(() => {
  const printed = (window.__journeyPrinted = []);
  const getter = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow').get;
  Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
    configurable: true,
    get() {
      const frameWindow = getter.call(this);
      if (frameWindow) frameWindow.print = () => printed.push({ html: frameWindow.document.body.innerHTML, page: window.__tessalyPrintPage });
      return frameWindow;
    },
  });
})();`;

const FIELDS = [
  { name: 'Customer', sample: 'Sample Customer' },
  { name: 'Town', sample: 'Sample Town' },
  { name: 'Amount', sample: '999' },
];
const RECORDS = [
  { Customer: 'Meera Textiles', Town: 'Pune', Amount: '1500' },
  { Customer: 'Kiran Hardware', Town: 'Nashik', Amount: '320' },
];
const ID = '[A-Za-z0-9]{20}';

let standin: Standin;
let driver: Driver;
let session: Session;
let page: JourneyPage;
let home: string;

beforeAll(async () => {
  standin = await startStandin();
  home = mkdtempSync(join(tmpdir(), 'tessaly-journey-'));
  const configHome = join(home, 'config');
  mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
  writeFileSync(join(configHome, 'com.tessaly.app/settings.json'), JSON.stringify(settingsFor(standin.url)));
  driver = await startDriver({
    ...process.env,
    XDG_CONFIG_HOME: configHome,
    XDG_DATA_HOME: join(home, 'data'),
    TESSALY_AUTOMATION_BIN: automationBin,
    TESSALY_EXIT_FILE: join(home, 'exit-status'),
    TESSALY_TEST_SCRIPT: recordPrints,
  });
  session = await Session.start(driver, join(__dirname, 'record-exit.sh'));
  page = new JourneyPage(driver, session);
});

afterEach(async (context) => {
  if (context.task.result?.state !== 'fail' || !process.env.TESSALY_JOURNEY_SHOTS) return;
  writeFileSync(join(process.env.TESSALY_JOURNEY_SHOTS, `${context.task.name}.png`), await page.screenshot());
});

afterAll(async () => {
  await session?.end();
  await driver?.stop();
  await standin?.stop();
  if (home) rmSync(home, { recursive: true, force: true });
});

const dashboardCard = (name: string) => `//*[@data-testid='config-card'][.//*[normalize-space()=${JSON.stringify(name)}]]`;

describe('the journey of one operator in the window', () => {
  it('signs in with the demo account and reaches the dashboard', async () => {
    await page.waitForPath('/usr/0/signin');
    await page.fill('Phone No', '9000000001');
    await page.fill('Password', 'demo1234');
    await page.clickButton('Sign in');
    await page.waitForPath('/app/0/home');
  });

  it('designs a page with three fields', async () => {
    await page.clickLink('CONFIGURE');
    await page.waitForPath('/conf/list');
    await page.clickLink('NEW');
    await page.waitForPath('/conf/n/save');
    await page.fill('Name', 'Delivery Note');
    await page.fill('Width (mm)', '148');
    await page.fill('Height (mm)', '105');
    for (const field of FIELDS) {
      await page.clickButton('ADD');
      await page.fill('Name', field.name, 1);
      await page.fill('Sample Value', field.sample);
      await page.clickButton('ADD');
    }
    await page.clickButton('SAVE CONFIG');
    await page.fill('Type', 'Note');
    await page.clickXpath("//*[@role='dialog']//button[normalize-space()='SAVE']", 'the dialog SAVE');
    await page.waitForPath('/conf/list');
    await page.waitForText('Delivery Note');
  });

  it('enters two records', async () => {
    for (const record of RECORDS) {
      await page.clickButton('back');
      await page.waitForPath('/app/0/home');
      await page.clickXpath(`${dashboardCard('DELIVERY NOTE')}//a[normalize-space()='CREATE']`, 'CREATE');
      await page.waitForPath(new RegExp(`^/prnt/${ID}/n/save$`));
      for (const [name, value] of Object.entries(record)) await page.fill(name, value);
      await page.clickXpath("//button[normalize-space()='SAVE']", 'SAVE');
      await page.waitForText('Data saved successfully');
    }
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.find(`${dashboardCard('DELIVERY NOTE')}//*[normalize-space()='2']`, 'the count 2');
  });

  it('finds one record by searching and prints it', async () => {
    await page.clickXpath(`${dashboardCard('DELIVERY NOTE')}//a[normalize-space()='VIEW']`, 'VIEW');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/list$`));
    await page.waitForText('Meera Textiles');
    // The list searches by its first field until another is chosen.
    await page.fill('Search', 'kiran');
    await page.waitForScript('one row left', `
      const rows = [...document.querySelectorAll('[role=row]')].filter((row) => row.querySelector('[role=cell]'));
      return rows.length === 1 && rows[0].textContent.includes('Kiran Hardware');`);
    await page.clickButton('view record');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/${ID}/save$`));
    await page.waitForScript('the record loaded', `
      return [...document.querySelectorAll('input')].some((input) => input.value === 'Kiran Hardware');`);
    await page.clickButton('PRINT');

    const printed = await page.waitForScript<Array<{ html: string; page: unknown }>>(
      'the print frame printed',
      'return window.__journeyPrinted.length ? window.__journeyPrinted : null',
    );
    expect(printed).toHaveLength(1);
    expect(printed[0].page).toEqual({ widthMm: 148, heightMm: 105 });
    for (const value of Object.values(RECORDS[1])) expect(printed[0].html).toContain(value);
    expect(printed[0].html).not.toContain('Meera Textiles');
  });

  it('opens the company page and signs out', async () => {
    await page.clickButton('back');
    await page.waitForPath(new RegExp(`^/prnt/${ID}/list$`));
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.clickLink('USER');
    await page.waitForPath('/usr/0/company');
    await page.waitForText('Tessaly Demo Printers');
    await page.clickButton('SIGN-OUT');
    await page.clickXpath("//*[@role='dialog']//button[normalize-space()='Sign Out']", 'Sign Out');
    await page.waitForPath('/usr/0/signin');
    await page.findField('Phone No');
    expect(await session.execute('return Object.keys(localStorage)')).toEqual(['tessaly.dbversion']);
  });
});
