// The screens in the real window at its default size, 1024 x 600, under Xvfb through WebKitGTK's
// WebDriver: every key control of the sign-in screen, the dashboard, the configuration list, the
// designer, the record list, the record screen and the company page lies inside the window, uncut and
// uncovered, and a configuration with a very long name keeps its dashboard card inside the window.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  CONTROL_PROBLEMS_SCRIPT,
  buttonNamed,
  fieldLabelled,
  linkNamed,
  type Control,
} from './control-fit';
import { DEMO_COMPANY_NAME, DEMO_PASSWORD, DEMO_PHONE } from './journey-data';
import type { JourneyPage } from './journey-page';
import { waitFor } from './wait';
import type { Session } from './webdriver';
import { saveShot, startWindowSession, type WindowSession } from './window-session';

const DEFAULT_SIZE = { width: 1024, height: 600 };
const COMPANY_DB = 'sqlite:TessalyDemoCompany01.db';

const LONG_NAME =
  'Tax Invoice 2024 खाता Consolidated Quarterly Statement For Wholesale Distributors Of Maharashtra And Gujarat';
/** A configuration whose twelve fields make its record rows wider than the window. */
const WIDE = {
  id: 'WideDeliveryNote0001',
  name: 'Delivery Note 7',
  fields: [
    'Party Name',
    'City',
    'Amount',
    'GSTIN No',
    'Vehicle No 2',
    'Remarks',
    'Date',
    'Driver',
    'Phone',
    'Address Line 1',
    'Address Line 2',
    'Pin Code',
  ],
};
const CONFIGS = [
  { id: 'LongNameInvoice00001', name: LONG_NAME, fields: ['Party Name'] },
  WIDE,
  { id: 'SelectOrderSlip00001', name: 'SELECT Order; DROP', fields: ['Order No'] },
];
const labelOf = (field: string) => field.toLowerCase().replace(/ /g, '_');

let running: WindowSession;
let session: Session;
let page: JourneyPage;

beforeAll(async () => {
  running = await startWindowSession('default-size');
  ({ session, page } = running);
});

// With TESSALY_JOURNEY_SHOTS naming a folder, each screen leaves a picture of the window there.
afterEach(async (context) => {
  await saveShot(page, `default-size ${context.task.name}`);
});

afterAll(async () => {
  await running?.stop();
});

const viewport = () =>
  session.execute<{ width: number; height: number }>(
    'return { width: innerWidth, height: innerHeight }',
  );

async function waitForDefaultSize() {
  await waitFor('a 1024 x 600 viewport', async () => {
    const { width, height } = await viewport();
    return (width === DEFAULT_SIZE.width && height === DEFAULT_SIZE.height) || undefined;
  });
}

/** Waits until every control fits; fails with the problems still seen when they do not. */
async function expectControlsFit(controls: Control[]) {
  let problems: string[] = [];
  await waitFor(
    'the controls to fit',
    async () => {
      problems = await session.execute<string[]>(CONTROL_PROBLEMS_SCRIPT, [controls]);
      return problems.length === 0 || undefined;
    },
    10_000,
  ).catch(() => undefined);
  expect(problems).toEqual([]);
}

async function sql(query: string, values: unknown[] = []) {
  const answer = await session.invoke('plugin:sql|execute', { db: COMPANY_DB, query, values });
  expect(answer.error).toBeUndefined();
}

/** The configurations, their fields and a few records of the wide one, stored as the interface stores them. */
async function storeConfigurations() {
  await session.invoke('plugin:sql|load', { db: COMPANY_DB });
  for (const config of CONFIGS) {
    await sql(
      'INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg, createOn, modifyOn, isActive) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
      [config.id, '', config.name, 'Form', 210, 297, '', 0, 0, 'Y'],
    );
    for (const [index, field] of config.fields.entries()) {
      await sql(
        'INSERT INTO PRINT_CONFIG_COMPONENTS (id, cid, confId, type, cname, content, x, y, w, size, color, font, show, label, createOn, modifyOn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
        [
          `${config.id.slice(0, 16)}C${String(index).padStart(3, '0')}`,
          '',
          config.id,
          'text',
          field,
          field,
          20,
          20 + 30 * index,
          150,
          12,
          '#000000',
          'Roboto',
          'Y',
          labelOf(field),
          0,
          0,
        ],
      );
    }
  }
  const labels = WIDE.fields.map(labelOf);
  await sql(
    `CREATE TABLE tbl_${WIDE.id} (id TEXT PRIMARY KEY NOT NULL, cid TEXT, updateOn INTEGER, ${labels.map((l) => `${l} TEXT`).join(', ')})`,
  );
  for (let record = 1; record <= 3; record++) {
    await sql(
      `INSERT INTO tbl_${WIDE.id} VALUES (${Array(labels.length + 3)
        .fill('?')
        .join(', ')})`,
      [
        `WideRecord${String(record).padStart(10, '0')}`,
        '',
        0,
        ...labels.map((label) => `${label} of record ${record}`),
      ],
    );
  }
}

/** A dashboard card by its configuration's name, which it shows in capitals. */
const card = (name: string) =>
  `//*[@data-testid='config-card'][.//*[normalize-space()=${JSON.stringify(name.toUpperCase())}]]`;

describe('the screens at the default window size', () => {
  it('sign-in', async () => {
    await page.waitForPath('/usr/0/signin');
    // The interface maximizes the window at start; it is then set back to the default size.
    await waitFor(
      'the start-up maximize',
      async () =>
        (await session.invoke('plugin:window|is_maximized', { label: 'main' })).value || undefined,
    );
    await session.invoke('plugin:window|set_size', {
      label: 'main',
      value: { Logical: DEFAULT_SIZE },
    });
    await waitForDefaultSize();
    await expectControlsFit([
      ['Phone No', fieldLabelled('Phone No')],
      ['Password', fieldLabelled('Password')],
      ['SIGN IN', buttonNamed('Sign in')],
    ]);
  });

  it('dashboard', async () => {
    await page.fill('Phone No', DEMO_PHONE);
    await page.fill('Password', DEMO_PASSWORD);
    await page.clickButton('Sign in');
    await page.waitForPath('/app/0/home');
    await storeConfigurations();
    // Signing in maximizes the window again; the title bar's button restores the default size.
    await waitFor(
      'the sign-in maximize',
      async () =>
        (await session.invoke('plugin:window|is_maximized', { label: 'main' })).value || undefined,
    );
    await page.clickButton('maximize');
    await waitForDefaultSize();

    // The dashboard loads its cards as it opens: through the configuration list and back.
    await page.clickLink('CONFIGURE');
    await page.waitForPath('/conf/list');
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.find(card(LONG_NAME), 'the long-named card');
    await expectControlsFit([
      ['the long-named card', card(LONG_NAME)],
      ['its CREATE', `${card(LONG_NAME)}//a[normalize-space()='CREATE']`],
      ['its VIEW', `${card(LONG_NAME)}//a[normalize-space()='VIEW']`],
      ['the last card', card('SELECT Order; DROP')],
      ['the last card VIEW', `${card('SELECT Order; DROP')}//a[normalize-space()='VIEW']`],
      ['USER', linkNamed('USER')],
      ['CONFIGURE', linkNamed('CONFIGURE')],
      ['title bar close', buttonNamed('close')],
    ]);
    // The long name is cut with an ellipsis; the whole name is its tooltip.
    const name = await session.execute<{ cut: boolean; overflow: string; title: string }>(
      `const name = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
       return { cut: name.scrollWidth > name.clientWidth, overflow: getComputedStyle(name).textOverflow, title: name.title };`,
      [`${card(LONG_NAME)}//*[normalize-space()=${JSON.stringify(LONG_NAME.toUpperCase())}]`],
    );
    expect(name).toEqual({ cut: true, overflow: 'ellipsis', title: LONG_NAME });
  });

  it('configuration list', async () => {
    await page.clickLink('CONFIGURE');
    await page.waitForPath('/conf/list');
    await page.waitForText(WIDE.name);
    await expectControlsFit([
      ['NEW', linkNamed('NEW')],
      ['the first VIEW', buttonNamed('VIEW')],
      ['the last VIEW', buttonNamed('VIEW', CONFIGS.length)],
    ]);
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
  });

  it('designer', async () => {
    await page.clickLink('CONFIGURE');
    await page.waitForPath('/conf/list');
    await page.clickLink('NEW');
    await page.waitForPath('/conf/n/save');
    await expectControlsFit([
      ['SAVE CONFIG', buttonNamed('SAVE CONFIG')],
      ['Name', fieldLabelled('Name')],
      ['Width (mm)', fieldLabelled('Width (mm)')],
      ['Height (mm)', fieldLabelled('Height (mm)')],
      ['Background Image', "(//label[normalize-space()='Background Image'])[1]"],
      ['ADD', buttonNamed('ADD')],
    ]);
    await page.clickButton('back');
    await page.waitForPath('/conf/list');
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
  });

  it('record list', async () => {
    await page.clickXpath(`${card(WIDE.name)}//a[normalize-space()='VIEW']`, 'VIEW');
    await page.waitForPath(`/prnt/${WIDE.id}/list`);
    await page.waitForText('party_name of record 1');
    await expectControlsFit([
      ['Search Type', "//*[@role='combobox']"],
      ['Search', fieldLabelled('Search')],
      ['the first row VIEW', buttonNamed('view record')],
    ]);
  });

  it('record screen', async () => {
    await page.clickButton('view record');
    await page.waitForPath(new RegExp(`^/prnt/${WIDE.id}/WideRecord\\d+/save$`));
    await expectControlsFit([
      ['the first field', fieldLabelled(WIDE.fields[0])],
      ['SAVE', buttonNamed('SAVE')],
      ['PRINT', buttonNamed('PRINT')],
      ['title bar back', buttonNamed('back')],
    ]);
  });

  it('company page', async () => {
    await page.clickButton('back');
    await page.waitForPath(`/prnt/${WIDE.id}/list`);
    await page.clickButton('back');
    await page.waitForPath('/app/0/home');
    await page.clickLink('USER');
    await page.waitForPath('/usr/0/company');
    await page.waitForText(DEMO_COMPANY_NAME);
    await expectControlsFit([
      ['the company name', `//*[normalize-space()=${JSON.stringify(DEMO_COMPANY_NAME)}]`],
      ['SIGN-OUT', buttonNamed('SIGN-OUT')],
    ]);
  });
});
