// The designer by keyboard in chromium against the harness: Tab and Shift+Tab reach components
// stacked at the page's corner, the arrows place them (Shift for 10 px), a component dragged
// above the page comes back by keys, a whole drag undoes and redoes as one step, keys typed into
// a field move nothing, Escape clears the selection, and Enter saves from the save dialog.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { e2eSession } from '../support/e2e-session';
import { settingsFor, type Harness } from '../support/services';

// No stand-in: nothing here signs in.
const session = e2eSession({
  standin: false,
  settings: settingsFor('http://127.0.0.1:9'),
  viewport: { width: 1024, height: 600 },
  storeThroughBridge: true,
});
let harness: Harness;
let page: Page;

beforeAll(() => {
  ({ harness, page } = session);
});

const panel = () => page.getByRole('region', { name: 'Properties' });
const panelValue = (label: string) =>
  panel().getByRole('textbox', { name: label, exact: true }).inputValue();
const selectedName = () => panel().locator('p').first().textContent();
const position = async () => [Number(await panelValue('Left')), Number(await panelValue('Top'))];

describe('designer keys', () => {
  it('reaches, places, undoes and redoes components by keyboard', async () => {
    await page.goto(`${harness.url}/conf/list`);
    await page.goto(`${harness.url}/conf/n/save`);
    await page.getByLabel('Name').fill('Keys 2024 SELECT');
    for (const name of ['Party 1', 'पता', 'Amount']) {
      await page.getByRole('button', { name: 'ADD' }).click();
      await page.getByLabel('Name').nth(1).fill(name);
      await page.getByLabel('Sample Value').fill(`${name} sample`);
      await page.getByRole('button', { name: 'ADD' }).click();
    }
    // The three lie on top of each other at the corner; the keyboard reaches each in list order.
    await page.getByTestId('designer-canvas').focus();
    await page.keyboard.press('Tab');
    expect(await selectedName()).toBe('Party 1');
    await page.keyboard.press('Tab');
    expect(await selectedName()).toBe('पता');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    expect(await selectedName()).toBe('Amount');

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Shift+ArrowDown');
    expect(await position()).toEqual([2, 10]);
    // From the paper's edge, border included: (2 + 1) px and (10 + 1) px in mm.
    expect(await panelValue('Left (mm)')).toBe('0.8');
    expect(await panelValue('Top (mm)')).toBe('2.9');

    // Dragged above the page, under the rulers: one undo step for the whole drag.
    const amount = page.locator('[data-testid=page-text]', { hasText: 'Amount sample' });
    const box = (await amount.boundingBox())!;
    await page.mouse.move(box.x + 5, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x + 5, box.y - 30, { steps: 6 });
    await page.mouse.up();
    expect(await position()).toEqual([2, -25]);
    await page.keyboard.press('Control+z');
    expect(await position()).toEqual([2, 10]);
    await page.keyboard.press('Control+y');
    expect(await position()).toEqual([2, -25]);
    await page.keyboard.press('Control+Shift+z'); // nothing left to redo
    expect(await position()).toEqual([2, -25]);
    for (let i = 0; i < 3; i++) await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    expect(await position()).toEqual([0, 4]);

    // Keys typed into a field are the field's own.
    const size = panel().getByRole('textbox', { name: 'Size', exact: true });
    await size.fill('14');
    await size.press('ArrowLeft');
    await size.press('Shift+ArrowRight');
    expect(await position()).toEqual([0, 4]);
    await size.press('Control+z');
    expect(await position()).toEqual([0, 4]);

    // Escape clears the selection: no red border, no panel.
    await page.getByTestId('designer-canvas').focus();
    await page.keyboard.press('Escape');
    expect(await panel().count()).toBe(0);
    expect(
      await page
        .locator('[data-testid=page-text]')
        .evaluateAll(
          (ps) => ps.filter((p) => getComputedStyle(p).borderTopStyle !== 'none').length,
        ),
    ).toBe(0);

    // The rulers run along the page's top and left edges at its size.
    const pageBox = (await page.getByTestId('page-box').boundingBox())!;
    const top = (await page.getByTestId('ruler-top').boundingBox())!;
    const left = (await page.getByTestId('ruler-left').boundingBox())!;
    expect([top.x, top.width, top.y + top.height]).toEqual([pageBox.x, pageBox.width, pageBox.y]);
    expect([left.y, left.height, left.x + left.width]).toEqual([
      pageBox.y,
      pageBox.height,
      pageBox.x,
    ]);

    // Enter in the save dialog saves, as SAVE does; the designer goes back to the list.
    await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
    await page.getByRole('dialog').getByLabel('Type').fill('Challan');
    await page.getByRole('dialog').getByLabel('Type').press('Enter');
    await page.waitForURL('**/conf/list');
    await page.getByText('Keys 2024 SELECT').waitFor();
  });
});
