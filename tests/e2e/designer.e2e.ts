// The print designer in chromium against the harness and the stand-in services: a page designed,
// dragged, sized and saved, found in the list and reopened as it was saved.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../support/browser';
import { settingsFor, startHarness, startStandin, type Harness, type Standin } from '../support/services';

const DEMO_PHONE = '9000000001';
const DEMO_PASSWORD = 'demo1234';
const DEMO_DB = 'sqlite:TessalyDemoCompany01.db';

let standin: Standin;
let harness: Harness;
let browser: Browser;
let page: Page;

async function storedRows(query: string, values: unknown[] = []) {
  const db = await harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
  return harness.invoke<Array<Record<string, unknown>>>('plugin:sql|select', { db, query, values });
}

async function signIn() {
  await page.goto(harness.url + '/');
  await page.getByLabel('Phone No').fill(DEMO_PHONE);
  await page.getByLabel('Password').fill(DEMO_PASSWORD);
  await page.getByRole('button', { name: /^sign in$/i }).click();
  await page.waitForURL('**/app/0/home');
}

/** A 1 × 1 pixel PNG, the scanned blank form of the tests. */
const BACKDROP_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

const pageText = (text: string) => page.locator('[data-testid=page-text]', { hasText: text });
const panelField = (label: string) =>
  page.getByRole('region', { name: 'Properties' }).getByRole('textbox', { name: label, exact: true });

beforeAll(async () => {
  standin = await startStandin();
  harness = await startHarness({ settings: settingsFor(standin.url) });
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await signIn();
});

afterAll(async () => {
  await browser?.close();
  await harness?.stop();
  await standin?.stop();
});

describe('print designer', () => {
  it('shows the empty list text without a header row before anything is saved', async () => {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.waitForURL('**/conf/list');
    await expect.poll(() => page.getByText('There are no records to display').isVisible()).toBe(true);
    expect(await page.getByRole('columnheader').count()).toBe(0);
  });

  it('designs, drags, sizes and saves a page, lists it and reopens it as saved', async () => {
    await page.getByRole('link', { name: 'NEW' }).click();
    await page.waitForURL('**/conf/n/save');
    await page.getByLabel('Name').fill('Invoice E2E');
    await page.getByLabel('Width (mm)').fill('148.6');
    await page.getByLabel('Height (mm)').fill('105');
    await page.locator('input[type=file]').setInputFiles({ name: 'blank-form.png', mimeType: 'image/png', buffer: BACKDROP_PNG });
    const backdrop = () => page.getByTestId('page-box').evaluate((el) => getComputedStyle(el).backgroundImage);
    expect(await backdrop()).toMatch(/^url\("blob:/);

    for (const [name, sample] of [
      ['Party Name', 'ACME Traders'],
      ['Amount (Rs.)', '1,250.00'],
    ]) {
      await page.getByRole('button', { name: 'ADD' }).click();
      await page.getByLabel('Name').nth(1).fill(name);
      await page.getByLabel('Sample Value').fill(sample);
      await page.getByRole('button', { name: 'ADD' }).click();
    }

    // A press on a component that is not selected moves nothing.
    const amount = pageText('1,250.00');
    const start = (await amount.boundingBox())!;
    await page.mouse.move(start.x + 10, start.y + 5);
    await page.mouse.down();
    await page.mouse.move(start.x + 60, start.y + 45, { steps: 4 });
    await page.mouse.up();
    expect(await amount.boundingBox()).toEqual(start);

    // Selected, it follows the pointer by exactly the distance moved.
    await amount.click();
    await page.mouse.move(start.x + 10, start.y + 5);
    await page.mouse.down();
    await page.mouse.move(start.x + 83, start.y + 46, { steps: 5 });
    await page.mouse.up();
    await page.mouse.move(start.x + 300, start.y + 300);
    expect(await panelField('Left').inputValue()).toBe('73');
    expect(await panelField('Top').inputValue()).toBe('41');
    const moved = (await amount.boundingBox())!;
    expect([moved.x - start.x, moved.y - start.y]).toEqual([73, 41]);

    await panelField('Size').fill('14.5');
    await panelField('Width').fill('180.9');
    expect(await amount.evaluate((el) => [getComputedStyle(el).fontSize, getComputedStyle(el).width])).toEqual([
      '14.5px',
      '180px',
    ]);

    await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await page.mouse.click(5, 5);
    expect(await dialog.isVisible()).toBe(true);
    await dialog.getByLabel('Type').fill('Bill');
    expect(await dialog.getByLabel('Name').inputValue()).toBe('Invoice E2E');
    await dialog.getByRole('button', { name: 'SAVE' }).click();

    await page.waitForURL('**/conf/list');
    const row = page.getByRole('row').filter({ hasText: 'Invoice E2E' });
    await row.waitFor();
    expect(await row.getByRole('cell').allInnerTexts()).toEqual(['1', 'Bill', 'Invoice E2E', '148', '105', '']);

    const [config] = await storedRows('SELECT * FROM PRINT_CONFIG');
    expect(config).toMatchObject({ configName: 'Invoice E2E', configType: 'Bill', w: 148, h: 105, cid: '', updateOn: 0 });
    expect(config.bg).toMatch(/^blob:/);
    const comps = await storedRows('SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = ? ORDER BY rowid', [config.id]);
    expect(comps.map((c) => [c.cname, c.label, c.x, c.y, c.size, c.w])).toEqual([
      ['Party Name', 'party_name', 0, 0, 12, 100],
      ['Amount (Rs.)', 'amount_rs', 73, 41, 14.5, 180],
    ]);

    await row.getByRole('button', { name: 'VIEW' }).click();
    await page.waitForURL(`**/conf/${config.id}/save`);
    await pageText('1,250.00').waitFor();
    expect(await page.getByLabel('Name').inputValue()).toBe('Invoice E2E');
    expect(await page.getByLabel('Width (mm)').inputValue()).toBe('148');
    expect(await page.getByLabel('Height (mm)').inputValue()).toBe('105');
    const items = page.getByRole('list', { name: 'Components' }).getByRole('listitem');
    expect(await items.allTextContents()).toEqual(['Party NameACME Traders', 'Amount (Rs.)1,250.00']);
    const styleOf = (text: string) =>
      pageText(text).evaluate((el) => {
        const s = getComputedStyle(el);
        return [s.left, s.top, s.fontSize, s.width];
      });
    expect(await styleOf('ACME Traders')).toEqual(['0px', '0px', '12px', '100px']);
    expect(await styleOf('1,250.00')).toEqual(['73px', '41px', '14.5px', '180px']);
    expect(await backdrop()).toBe(`url("${config.bg}")`);
    const box = (await page.getByTestId('page-box').boundingBox())!;
    expect([Math.round(box.width), Math.round(box.height)]).toEqual([
      Math.round((148 * 96) / 25.4),
      Math.round((105 * 96) / 25.4),
    ]);
  });

  it('keeps the grid header in view while many rows scroll, and cuts long names on one line', async () => {
    const db = await harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
    const longName = 'A configuration name far too long to fit in its column '.repeat(6).trim();
    const names = [longName, ...Array.from({ length: 39 }, (_, i) => `Config ${i + 2}`)];
    for (const [i, name] of names.entries()) {
      await harness.invoke('plugin:sql|execute', {
        db,
        query: 'INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg) VALUES (?, ?, ?, ?, ?, ?, ?)',
        values: [`GridRow${String(i).padStart(13, '0')}`, '', name, 'Bulk', 210, 290, ''],
      });
    }
    await page.goBack();
    await page.waitForURL('**/conf/list');
    await page.getByRole('cell', { name: 'Config 40' }).waitFor();

    const header = page.getByRole('columnheader', { name: 'CONFIG NAME' });
    const firstRow = page.getByRole('row').nth(1);
    const before = [(await header.boundingBox())!.y, (await firstRow.boundingBox())!.y];
    await page.getByRole('table').evaluate((table) => (table.parentElement!.scrollTop = 400));
    await expect.poll(async () => (await firstRow.boundingBox())!.y).toBeLessThan(before[1] - 300);
    expect((await header.boundingBox())!.y).toBe(before[0]);

    const longCell = page.getByRole('cell', { name: longName });
    await longCell.scrollIntoViewIfNeeded();
    const cut = await longCell.locator('span').evaluate((span) => ({
      overflow: getComputedStyle(span).textOverflow,
      wider: span.scrollWidth > span.clientWidth,
      oneLine: span.getBoundingClientRect().height < 2 * parseFloat(getComputedStyle(span).fontSize) * 1.5,
    }));
    expect(cut).toEqual({ overflow: 'ellipsis', wider: true, oneLine: true });

    const row = page.getByRole('row').filter({ hasText: 'Config 7' });
    await row.hover();
    await expect.poll(() => row.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe('rgb(238, 238, 238)');
    expect(await row.evaluate((el) => getComputedStyle(el).cursor)).toBe('pointer');
    await row.getByRole('cell').nth(2).click();
    expect(new URL(page.url()).pathname).toBe('/conf/list');

    expect(await header.locator('span').getAttribute('title')).toBe('CONFIG NAME');
  });
});
