// The print designer in chromium against the harness and the stand-in services: a page designed,
// dragged, sized and saved, found in the list and reopened as it was saved; its backdrop kept
// across a restart; the screen usable in the smallest window.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { DEMO_DB, demoCompanyRows } from '../support/demo-session';
import { e2eSession } from '../support/e2e-session';
import { gridRow } from '../support/grid-row';

const session = e2eSession({ viewport: { width: 1366, height: 768 }, signIn: true });
let page: Page;

const storedRows = (query: string, values: unknown[] = []) =>
  demoCompanyRows(session.harness, query, values);
const signIn = () => session.signIn();

/** A 1 × 1 pixel PNG, the scanned blank form of the tests. */
const BACKDROP_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

/** A second scan: a 1 × 1 pixel PNG of another colour. */
const SECOND_BACKDROP_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP438AAAAQBAYDFKhhdAAAAAElFTkSuQmCC',
  'base64',
);

const backdrop = () =>
  page.getByTestId('page-box').evaluate((el) => getComputedStyle(el).backgroundImage);
const backdropUrl = async () => /^url\("(.*)"\)$/.exec(await backdrop())?.[1] ?? '';

/** Base64 of the bytes behind an object URL in the page, or null once the URL is released. */
const objectUrlBytes = (url: string) =>
  page.evaluate(async (address) => {
    try {
      const bytes = new Uint8Array(await (await fetch(address)).arrayBuffer());
      return btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
    } catch {
      return null;
    }
  }, url);

/** Base64 of the image the page box shows as its backdrop. */
const shownBackdropBytes = async () => objectUrlBytes(await backdropUrl());

const pageText = (text: string) => page.locator('[data-testid=page-text]', { hasText: text });
const panelField = (label: string) =>
  page
    .getByRole('region', { name: 'Properties' })
    .getByRole('textbox', { name: label, exact: true });

beforeAll(() => {
  page = session.page;
});

describe('print designer', () => {
  it('shows the empty list text without a header row before anything is saved', async () => {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.waitForURL('**/conf/list');
    await expect
      .poll(() => page.getByText('There are no records to display').isVisible())
      .toBe(true);
    expect(await page.getByRole('columnheader').count()).toBe(0);
  });

  it('designs, drags, sizes and saves a page, lists it and reopens it as saved', async () => {
    await page.getByRole('link', { name: 'NEW' }).click();
    await page.waitForURL('**/conf/n/save');
    await page.getByLabel('Name').fill('Invoice E2E');
    await page.getByLabel('Width (mm)').fill('148.6');
    await page.getByLabel('Height (mm)').fill('105');
    await page
      .locator('input[type=file]')
      .setInputFiles({ name: 'blank-form.png', mimeType: 'image/png', buffer: BACKDROP_PNG });
    await expect.poll(backdrop).toMatch(/^url\("blob:/);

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
    expect(
      await amount.evaluate((el) => [getComputedStyle(el).fontSize, getComputedStyle(el).width]),
    ).toEqual(['14.5px', '180px']);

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
    expect(await row.getByRole('cell').allInnerTexts()).toEqual([
      '1',
      'Bill',
      'Invoice E2E',
      '148',
      '105',
      '',
      '',
    ]);

    const [config] = await storedRows('SELECT * FROM PRINT_CONFIG');
    expect(config).toMatchObject({
      configName: 'Invoice E2E',
      configType: 'Bill',
      w: 148,
      h: 105,
      cid: '',
      updateOn: 0,
    });
    // The backdrop is kept with the design: a reference in bg, the bytes in a table of their own.
    expect(config.bg).toMatch(/^backdrop:[A-Za-z0-9]{20}$/);
    expect(await storedRows('SELECT * FROM PRINT_CONFIG_BACKDROP')).toEqual([
      {
        id: String(config.bg).slice('backdrop:'.length),
        confId: config.id,
        contentType: 'image/png',
        imageBase64: BACKDROP_PNG.toString('base64'),
      },
    ]);
    const comps = await storedRows(
      'SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = ? ORDER BY rowid',
      [config.id],
    );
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
    expect(await items.allTextContents()).toEqual([
      'Party NameACME Traders',
      'Amount (Rs.)1,250.00',
    ]);
    const styleOf = (text: string) =>
      pageText(text).evaluate((el) => {
        const s = getComputedStyle(el);
        return [s.left, s.top, s.fontSize, s.width];
      });
    expect(await styleOf('ACME Traders')).toEqual(['0px', '0px', '12px', '100px']);
    expect(await styleOf('1,250.00')).toEqual(['73px', '41px', '14.5px', '180px']);
    await expect.poll(shownBackdropBytes).toBe(BACKDROP_PNG.toString('base64'));
    const box = (await page.getByTestId('page-box').boundingBox())!;
    expect([Math.round(box.width), Math.round(box.height)]).toEqual([
      Math.round((148 * 96) / 25.4),
      Math.round((105 * 96) / 25.4),
    ]);
  });

  it('keeps the grid header in view while many rows scroll, and cuts long names on one line', async () => {
    const db = await session.harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
    const longName = 'A configuration name far too long to fit in its column '.repeat(6).trim();
    const names = [longName, ...Array.from({ length: 39 }, (_, i) => `Config ${i + 2}`)];
    for (const [i, name] of names.entries()) {
      await session.harness.invoke('plugin:sql|execute', {
        db,
        query:
          'INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg) VALUES (?, ?, ?, ?, ?, ?, ?)',
        values: [`GridRow${String(i).padStart(13, '0')}`, '', name, 'Bulk', 210, 290, ''],
      });
    }
    await page.goBack();
    await page.waitForURL('**/conf/list');
    // The rows out of view are drawn as they scroll near.
    await gridRow(page, 'Config 40');
    await page.getByRole('table').evaluate((table) => (table.parentElement!.scrollTop = 0));

    const header = page.getByRole('columnheader', { name: 'CONFIG NAME' });
    const firstRow = page.getByRole('row').nth(1);
    const before = [(await header.boundingBox())!.y, (await firstRow.boundingBox())!.y];
    await page.getByRole('table').evaluate((table) => (table.parentElement!.scrollTop = 400));
    await expect.poll(async () => (await firstRow.boundingBox())!.y).toBeLessThan(before[1] - 300);
    expect((await header.boundingBox())!.y).toBe(before[0]);

    const longCell = (await gridRow(page, longName)).getByRole('cell', {
      name: longName,
      exact: true,
    });
    await longCell.scrollIntoViewIfNeeded();
    const cut = await longCell.evaluate((cell) => ({
      overflow: getComputedStyle(cell).textOverflow,
      wider: cell.scrollWidth > cell.clientWidth,
      oneLine:
        cell.getBoundingClientRect().height < 2 * parseFloat(getComputedStyle(cell).fontSize) * 1.5,
    }));
    expect(cut).toEqual({ overflow: 'ellipsis', wider: true, oneLine: true });

    const row = page.getByRole('row').filter({ hasText: 'Config 7' });
    await row.hover();
    await expect
      .poll(() => row.evaluate((el) => getComputedStyle(el).backgroundColor))
      .toBe('rgb(238, 238, 238)');
    expect(await row.evaluate((el) => getComputedStyle(el).cursor)).toBe('pointer');
    await row.getByRole('cell').nth(2).click();
    expect(new URL(page.url()).pathname).toBe('/conf/list');

    expect(await header.locator('span').getAttribute('title')).toBe('CONFIG NAME');
  });
});

/** The configuration list opened afresh from the dashboard, so it shows rows stored meanwhile. */
async function toConfigList() {
  if (new URL(page.url()).pathname === '/conf/list') {
    await page.goBack();
    await page.waitForURL('**/app/0/home');
  }
  await page.getByRole('link', { name: 'CONFIGURE' }).click();
  await page.waitForURL('**/conf/list');
}

/** Opens the designer of a stored configuration from the configuration list. */
async function openFromList(configName: string) {
  await toConfigList();
  await (await gridRow(page, configName)).getByRole('button', { name: 'VIEW' }).click();
  await page.waitForURL(/\/conf\/[A-Za-z0-9]{20}\/save$/);
}

/** Opens the designer on a new page from the configuration list. */
async function openNewDesign() {
  await toConfigList();
  await page.getByRole('link', { name: 'NEW' }).click();
  await page.waitForURL('**/conf/n/save');
}

const UNAVAILABLE_LINE = 'The backdrop image is no longer available; choose it again.';
const TOO_LARGE_LINE = 'The image is larger than 20 MB; choose a smaller one.';
const MAX_BACKDROP_BYTES = 20 * 1024 * 1024;

describe('designer backdrop', () => {
  it('shows the saved backdrop again after the program restarts on the same data', async () => {
    // The same address and config home: the page keeps its origin (and so this installation's
    // device), while the document and every object URL it made are gone.
    await session.restartHarness();
    await signIn();
    await openFromList('Invoice E2E');
    await expect.poll(shownBackdropBytes).toBe(BACKDROP_PNG.toString('base64'));
    expect(await page.getByText(UNAVAILABLE_LINE).count()).toBe(0);
    await page.goBack();
  });

  it.each([
    [
      'an object URL saved by an earlier build',
      'OldBlobBackdrop00001',
      'Old Scan 2',
      'blob:http://127.0.0.1:1420/0b5e0c1e',
    ],
    [
      'a reference whose image is gone',
      'GoneBackdropRow00001',
      'बिल Select 3',
      'backdrop:AbsentImage0000000001',
    ],
  ])(
    'shows the plain page and one line for %s, until an image is chosen',
    async (_, id, name, bg) => {
      const db = await session.harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
      await session.harness.invoke('plugin:sql|execute', {
        db,
        query:
          'INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg) VALUES (?, ?, ?, ?, ?, ?, ?)',
        values: [id, '', name, 'Old', 210, 290, bg],
      });
      await openFromList(name);
      const line = page.getByText(UNAVAILABLE_LINE);
      await line.waitFor();
      expect(await line.count()).toBe(1);
      expect(await backdrop()).toBe('none');

      await page
        .locator('input[type=file]')
        .setInputFiles({ name: 'scan.png', mimeType: 'image/png', buffer: BACKDROP_PNG });
      await expect.poll(shownBackdropBytes).toBe(BACKDROP_PNG.toString('base64'));
      expect(await line.count()).toBe(0);
      await page.goBack();
      await page.waitForURL('**/conf/list');
      // Chosen but not saved: nothing stored.
      expect(await storedRows('SELECT bg FROM PRINT_CONFIG WHERE id = ?', [id])).toEqual([{ bg }]);
      expect(
        await storedRows('SELECT id FROM PRINT_CONFIG_BACKDROP WHERE confId = ?', [id]),
      ).toEqual([]);
    },
  );

  it('keeps every image undo can reach and saves the one shown: choose, choose, undo, save, reopen', async () => {
    await openNewDesign();
    await page.getByLabel('Name').fill('Undo Scan 2 बिल');
    const fileInput = page.locator('input[type=file]');
    const [first, second] = [BACKDROP_PNG, SECOND_BACKDROP_PNG].map((b) => b.toString('base64'));
    await fileInput.setInputFiles({ name: 'A.png', mimeType: 'image/png', buffer: BACKDROP_PNG });
    await expect.poll(shownBackdropBytes).toBe(first);
    await fileInput.setInputFiles({
      name: 'B.png',
      mimeType: 'image/png',
      buffer: SECOND_BACKDROP_PNG,
    });
    await expect.poll(shownBackdropBytes).toBe(second);

    await page.getByTestId('designer-canvas').focus();
    for (const [key, shown] of [
      ['Control+z', first],
      ['Control+y', second],
      ['Control+z', first],
    ]) {
      await page.keyboard.press(key);
      await expect.poll(shownBackdropBytes).toBe(shown);
    }
    expect(await page.getByText(UNAVAILABLE_LINE).count()).toBe(0);

    await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
    await page.getByRole('dialog').getByLabel('Type').fill('Scan');
    await page.getByRole('dialog').getByRole('button', { name: 'SAVE' }).click();
    await page.waitForURL('**/conf/list');
    const [config] = await storedRows('SELECT id, bg FROM PRINT_CONFIG WHERE configName = ?', [
      'Undo Scan 2 बिल',
    ]);
    expect(
      await storedRows('SELECT id, imageBase64 FROM PRINT_CONFIG_BACKDROP WHERE confId = ?', [
        config.id,
      ]),
    ).toEqual([{ id: String(config.bg).slice('backdrop:'.length), imageBase64: first }]);

    await openFromList('Undo Scan 2 बिल');
    await expect.poll(shownBackdropBytes).toBe(first);
    expect(await page.getByText(UNAVAILABLE_LINE).count()).toBe(0);
    await page.goBack();
  });

  it('refuses an image over 20 MB and releases object URLs no longer shown', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'tessaly-scans-'));
    try {
      const tooLarge = join(folder, 'Scan 2025 Large.png');
      const largest = join(folder, 'Scan 2025 Largest.png');
      writeFileSync(tooLarge, Buffer.alloc(MAX_BACKDROP_BYTES + 1));
      writeFileSync(largest, Buffer.alloc(MAX_BACKDROP_BYTES));
      const storedBefore = await storedRows('SELECT * FROM PRINT_CONFIG_BACKDROP ORDER BY id');

      await openFromList('Invoice E2E');
      await expect.poll(shownBackdropBytes).toBe(BACKDROP_PNG.toString('base64'));
      const storedUrl = await backdropUrl();
      const fileInput = page.locator('input[type=file]');

      await fileInput.setInputFiles(tooLarge);
      await page.getByText(TOO_LARGE_LINE).waitFor();
      expect(await backdropUrl()).toBe(storedUrl);
      expect(await objectUrlBytes(storedUrl)).toBe(BACKDROP_PNG.toString('base64'));

      // At the limit the image is taken; the URL it replaces is released.
      await fileInput.setInputFiles(largest);
      await expect.poll(backdropUrl).not.toBe(storedUrl);
      expect(await page.getByText(TOO_LARGE_LINE).count()).toBe(0);
      expect(await objectUrlBytes(storedUrl)).toBeNull();
      const chosenUrl = await backdropUrl();
      expect(
        await page.evaluate(async (url) => (await (await fetch(url)).blob()).size, chosenUrl),
      ).toBe(MAX_BACKDROP_BYTES);

      // Leaving the screen releases the one shown; nothing chosen was saved.
      await page.goBack();
      await page.waitForURL('**/conf/list');
      expect(await objectUrlBytes(chosenUrl)).toBeNull();
      expect(await storedRows('SELECT * FROM PRINT_CONFIG_BACKDROP ORDER BY id')).toEqual(
        storedBefore,
      );
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('designer in the smallest window (1024 × 600)', () => {
  /** The element's box, and whether it lies inside the viewport and every ancestor that clips. */
  const placement = (locator: Locator) =>
    locator.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const inside = (outer: { left: number; top: number; right: number; bottom: number }) =>
        box.left >= outer.left - 0.5 &&
        box.top >= outer.top - 0.5 &&
        box.right <= outer.right + 0.5 &&
        box.bottom <= outer.bottom + 0.5;
      const clippedBy: string[] = [];
      for (let parent = el.parentElement; parent; parent = parent.parentElement) {
        const style = getComputedStyle(parent);
        if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
        if (!inside(parent.getBoundingClientRect()))
          clippedBy.push(parent.className || parent.tagName);
      }
      const viewport = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
      return { inViewport: inside(viewport), clippedBy, width: box.width };
    });

  it('scrolls the left panel by the wheel to every control of 8 fields, shows the backdrop refusal in view, and lets Tab leave the canvas', async () => {
    await page.setViewportSize({ width: 1024, height: 600 });
    const folder = mkdtempSync(join(tmpdir(), 'tessaly-scans-'));
    try {
      const tooLarge = join(folder, 'Scan 2025 Large.png');
      writeFileSync(tooLarge, Buffer.alloc(MAX_BACKDROP_BYTES + 1));
      await openNewDesign();
      for (let i = 1; i <= 8; i++) {
        await page.getByRole('button', { name: 'ADD' }).click();
        await page.getByLabel('Name').nth(1).fill(`Field ${i} SELECT`);
        await page.getByLabel('Sample Value').fill(`नमूना ${i}`);
        await page.getByRole('button', { name: 'ADD' }).click();
      }
      const whole = { inViewport: true, clippedBy: [] };
      const deletes = page.getByRole('button', { name: 'delete' });
      const list = (await page.getByRole('list', { name: 'Components' }).boundingBox())!;
      await page.mouse.move(list.x + 40, list.y + 20);
      await page.mouse.wheel(0, 2000);
      await expect.poll(() => placement(deletes.last())).toMatchObject(whole);
      await deletes.last().click();
      expect(await deletes.count()).toBe(7);

      await page.mouse.wheel(0, -2000);
      for (const control of [
        page.getByLabel('Width (mm)'),
        page.getByLabel('Height (mm)'),
        page.getByRole('button', { name: 'Background Image' }),
      ])
        await expect.poll(() => placement(control)).toMatchObject(whole);

      // Scrolled down to the list, a refused image's line is brought into view.
      await page.mouse.wheel(0, 2000);
      await page.locator('input[type=file]').setInputFiles(tooLarge);
      const refusal = page.getByText(TOO_LARGE_LINE);
      await refusal.waitFor();
      await expect.poll(() => placement(refusal)).toMatchObject(whole);

      // With nothing selected Tab goes on through the screen's controls; a click on the canvas
      // gives Tab to the components until Escape lets go.
      const focused = () =>
        page.evaluate(() => {
          const el = document.activeElement as HTMLInputElement | null;
          if (!el || el === document.body) return 'body';
          return el.getAttribute('aria-label') ?? el.labels?.[0]?.textContent ?? el.textContent;
        });
      const tabbed = async (times: number) => {
        const reached = [];
        for (let i = 0; i < times; i++) {
          await page.keyboard.press('Tab');
          reached.push(await focused());
        }
        return reached;
      };
      await page.getByTestId('page-box').click({ position: { x: 300, y: 300 } });
      await page.keyboard.press('Escape');
      expect(await focused()).toBe('body');
      const onward = expect.arrayContaining(['back', 'SAVE CONFIG', 'Name']);
      expect(await tabbed(8)).toEqual(onward);
      await page.getByTestId('page-box').click({ position: { x: 300, y: 300 } });
      await page.keyboard.press('Tab');
      expect(await page.getByRole('region', { name: 'Properties' }).count()).toBe(1);
      await page.keyboard.press('Escape');
      expect(await page.getByRole('region', { name: 'Properties' }).count()).toBe(0);
      expect(await tabbed(8)).toEqual(onward);
      await page.goBack();
    } finally {
      rmSync(folder, { recursive: true, force: true });
      await page.setViewportSize({ width: 1366, height: 768 });
    }
  });

  it('refuses a page wider than the host prints, typed key by key, with a line beside the field', async () => {
    await page.setViewportSize({ width: 1024, height: 600 });
    try {
      await openNewDesign();
      const width = page.getByLabel('Width (mm)');
      await width.fill('');
      await width.pressSequentially('2100000');
      expect(await width.inputValue()).toBe('2100000');
      const line = page.getByText('Must lie between 1 and 10000 mm');
      await expect.poll(() => placement(line)).toMatchObject({ inViewport: true, clippedBy: [] });
      // The page keeps the last width it took, and its ruler a label every 10 mm of it.
      expect(await page.getByTestId('page-box').evaluate((el) => el.style.width)).toBe('2100mm');
      expect(await page.getByTestId('ruler-top').locator('span').count()).toBe(210);

      await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
      const dialog = page.getByRole('dialog');
      await dialog.getByRole('button', { name: 'SAVE' }).click();
      expect(await dialog.getByRole('alert').textContent()).toBe(
        'The page needs a width and a height between 1 and 10000 mm.',
      );
      await dialog.getByRole('button', { name: 'close' }).click();
      await page.goBack();
    } finally {
      await page.setViewportSize({ width: 1366, height: 768 });
    }
  });

  it('shows every control of the page card, the Components card, the property panel and the save dialog whole', async () => {
    await page.setViewportSize({ width: 1024, height: 600 });
    try {
      await openNewDesign();
      const whole = { inViewport: true, clippedBy: [] };

      for (const label of ['Width (mm)', 'Height (mm)']) {
        const field = page.getByLabel(label);
        expect(await placement(field)).toMatchObject(whole);
        // The input shows a four-digit size and its label fits beside its neighbour.
        expect((await placement(field)).width).toBeGreaterThanOrEqual(48);
        const labelText = page.locator('label', { hasText: label });
        expect(await placement(labelText)).toMatchObject(whole);
        expect(await labelText.evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
      }
      const add = page.getByRole('button', { name: 'ADD' });
      expect(await placement(add)).toMatchObject(whole);
      expect(await placement(page.getByRole('button', { name: 'Background Image' }))).toMatchObject(
        whole,
      );
      await page.goBack();

      // A component near the page's right edge, where the property panel will cover it.
      const db = await session.harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
      const confId = 'FarRightComponent001';
      await session.harness.invoke('plugin:sql|execute', {
        db,
        query:
          'INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg) VALUES (?, ?, ?, ?, ?, ?, ?)',
        values: [confId, '', 'Far Right 1024', 'Small', 210, 290, ''],
      });
      await session.harness.invoke('plugin:sql|execute', {
        db,
        query:
          'INSERT INTO PRINT_CONFIG_COMPONENTS (id, cid, confId, type, cname, content, x, y, w, size, color, font, show, label) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
        values: [
          'FarRightText00000001',
          '',
          confId,
          'text',
          'Total',
          'Far right',
          720,
          160,
          60,
          12,
          '#000000',
          'Roboto',
          'Y',
          'total',
        ],
      });
      await openFromList('Far Right 1024');
      const canvas = page.getByTestId('designer-canvas');
      const scrollRight = () => canvas.evaluate((el) => (el.scrollLeft = el.scrollWidth));
      const text = pageText('Far right');
      await text.waitFor();
      await scrollRight();
      await text.click();
      const panel = page.getByRole('region', { name: 'Properties' });
      for (const control of [
        panelField('Size'),
        panelField('Width'),
        panel.getByRole('button', { name: 'down' }),
      ]) {
        expect(await placement(control)).toMatchObject(whole);
      }
      // Scrolled further, the component comes out from under the panel and takes a press.
      await scrollRight();
      const shown = (await text.boundingBox())!;
      expect(shown.x + shown.width).toBeLessThanOrEqual((await panel.boundingBox())!.x);
      expect(await placement(text)).toMatchObject({ inViewport: true });
      await page.mouse.move(shown.x + 5, shown.y + 5);
      await page.mouse.down();
      await page.mouse.move(shown.x - 15, shown.y + 25, { steps: 4 });
      await page.mouse.up();
      expect([await panelField('Left').inputValue(), await panelField('Top').inputValue()]).toEqual(
        ['700', '180'],
      );

      await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
      const dialog = page.getByRole('dialog');
      await dialog.waitFor();
      for (const control of [
        dialog.getByLabel('Type'),
        dialog.getByRole('button', { name: 'SAVE' }),
        dialog.getByRole('button', { name: 'close' }),
      ]) {
        expect(await placement(control)).toMatchObject(whole);
      }
      await dialog.getByRole('button', { name: 'close' }).click();
      await page.goBack();
    } finally {
      await page.setViewportSize({ width: 1366, height: 768 });
    }
  });
});
