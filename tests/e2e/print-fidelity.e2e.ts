// Print fidelity in chromium: a record's page box printed through the print frame's document
// (print media, the frame's own page rules) lands on paper where the preview draws it, at full
// scale from the paper's corner, on exactly one page of the page's size.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { settingsFor, type Harness } from '../support/services';
import { e2eSession } from '../support/e2e-session';
import {
  DESIGNS,
  MM_PER_PX,
  expectPrintedAsPreviewed,
  pixelAt as pixelOf,
  previewWordsInPage,
  readPdf,
  type Design,
} from './print-fidelity-pdf';
import { newComponent, newPage, savePrintConfig, withPageId } from '@/designer/print-config';
import { PRINT_FRAME_ATTRIBUTE } from '@/records/print-page-box';
import { DEFAULT_PRINTER_SETTINGS, savePrinterSettings } from '@/records/printer-settings';
import { saveRecord } from '@/records/record-tables';

// No stand-in: the designs are stored through the bridge, and nothing here signs in.
const session = e2eSession({
  standin: false,
  settings: settingsFor('http://127.0.0.1:9'),
  viewport: { width: 1600, height: 900 },
  storeThroughBridge: true,
});
let harness: Harness;
let browser: Browser;
let page: Page;
let workDir: string;

beforeAll(async () => {
  ({ harness, browser, page } = session);
  workDir = mkdtempSync(join(tmpdir(), 'tessaly-print-'));
});

afterAll(() => {
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

// The margins stand for a print dialog's own defaults, which the page rules override.
const DIALOG_MARGIN = '12mm';
const margin = {
  top: DIALOG_MARGIN,
  right: DIALOG_MARGIN,
  bottom: DIALOG_MARGIN,
  left: DIALOG_MARGIN,
};

/** Prints the print frame's document to PDF the way the print dialog would for that frame. */
/** The paper the page last asked the host to print on, as the harness recorded it. */
async function lastPaperSize() {
  const asked = (await harness.windowOps()).filter((op) => op.op === 'set_paper_size').at(-1);
  return asked && { widthMm: asked.widthMm, heightMm: asked.heightMm };
}

async function printFrameToPdf(label: string): Promise<string> {
  const html = await page.evaluate(
    (attr) =>
      (document.querySelector(`iframe[${attr}]`) as HTMLIFrameElement).contentDocument!
        .documentElement.outerHTML,
    PRINT_FRAME_ATTRIBUTE,
  );
  const printPage = await browser.newPage();
  await printPage.setContent(`<!DOCTYPE html>${html}`);
  await printPage.emulateMedia({ media: 'print' });
  const pdf = join(workDir, `${label}.pdf`);
  writeFileSync(pdf, await printPage.pdf({ preferCSSPageSize: true, margin }));
  await printPage.close();
  return pdf;
}

const pixelAt = (pdf: string, xPx: number, yPx: number) => pixelOf(pdf, xPx, yPx, workDir);

async function storeDesign(design: Design): Promise<string> {
  const config = withPageId({ ...newPage(), configName: design.name, w: design.w, h: design.h });
  const comps = design.fields.map(({ cname, x, y, w, size, font }) => ({
    ...newComponent(),
    cname,
    content: cname,
    x,
    y,
    w,
    size,
    ...(font ? { font } : {}),
  }));
  await savePrintConfig(config, comps);
  return config.id;
}

describe('printing a page box', () => {
  it.each(DESIGNS)(
    'prints $name ($w x $h mm) on one page of its size, each text where the preview draws it',
    async (design) => {
      const configId = await storeDesign(design);
      await page.goto(`${harness.url}/prnt/${configId}/n/save`);
      for (const field of design.fields)
        await page.getByLabel(field.cname, { exact: true }).fill(field.value);
      const previewArea = page.getByTestId('record-preview');
      const visibleBefore = await previewArea.screenshot();

      await page.getByRole('button', { name: 'PRINT' }).click();
      await page.locator(`iframe[${PRINT_FRAME_ATTRIBUTE}]`).waitFor({ state: 'attached' });
      // The page asked the host for its paper before it printed (plugin:print|set_paper_size).
      await expect.poll(lastPaperSize).toEqual({ widthMm: design.w, heightMm: design.h });
      expect((await previewArea.screenshot()).equals(visibleBefore)).toBe(true);

      const label = design.name.replace(/\s/g, '-');
      const pdf = await printFrameToPdf(label);

      const preview = await page.evaluate(previewWordsInPage, MM_PER_PX);
      expectPrintedAsPreviewed(readPdf(pdf, join(workDir, `${label}.html`)), preview, design);

      // A web view that prints the whole window instead of the frame gives the same sheet.
      const windowPdf = join(workDir, `${label}-window.pdf`);
      writeFileSync(windowPdf, await page.pdf({ preferCSSPageSize: true, margin }));
      expectPrintedAsPreviewed(
        readPdf(windowPdf, join(workDir, `${label}-window.html`)),
        preview,
        design,
      );

      // The light grey fill and the border print too.
      for (const printed of [pdf, windowPdf]) {
        expect(pixelAt(printed, 20, 20)).toBe('240,240,240');
        expect(pixelAt(printed, 0, 20)).toBe('204,204,204');
      }
    },
  );
});

/** Opens a new record of the design, types its values and presses PRINT; answers the PDF. */
async function printTypedRecord(design: Design, configId: string, label: string) {
  await page.goto(`${harness.url}/prnt/${configId}/n/save`);
  for (const field of design.fields)
    await page.getByLabel(field.cname, { exact: true }).fill(field.value);
  const preview = await page.evaluate(previewWordsInPage, MM_PER_PX);
  await page.getByRole('button', { name: 'PRINT' }).click();
  await page.locator(`iframe[${PRINT_FRAME_ATTRIBUTE}]`).waitFor({ state: 'attached' });
  const pdf = await printFrameToPdf(label);
  return { pdf, preview, printed: readPdf(pdf, join(workDir, `${label}.html`)) };
}

describe('printing as this printer needs it', () => {
  const slip = DESIGNS[1];

  it('moves every value by the printer correction, leaving the preview where it was designed', async () => {
    const full = DESIGNS[0];
    const configId = await storeDesign({ ...full, name: 'Corrected Page' });
    await savePrinterSettings(configId, {
      ...DEFAULT_PRINTER_SETTINGS,
      offsetXMm: 2.0,
      offsetYMm: -1.0,
    });
    await page.goto(`${harness.url}/prnt/${configId}/n/save`);
    await page.getByText('Printer correction: +2.0 mm right, +1.0 mm up').waitFor();
    const { pdf, preview, printed } = await printTypedRecord(full, configId, 'corrected');
    // The preview still draws each text at its designed place.
    const party = preview.find((w) => w.text === 'Sharada')!;
    expect(Math.abs(party.left - (40 + 1) * MM_PER_PX)).toBeLessThanOrEqual(0.3);
    expectPrintedAsPreviewed(printed, preview, full, { shiftMm: { x: 2.0, y: -1.0 } });
    // The fill and border stay on the paper's edges.
    expect(pixelAt(pdf, 0, 20)).toBe('204,204,204');
  });

  it('calibrates by what was measured: 99 % prints at 101.01 %, and the calibration page keeps its labels clear', async () => {
    const configId = await storeDesign({ ...slip, name: 'Calibrated स्लिप 2' });
    await page.goto(`${harness.url}/prnt/${configId}/n/save`);
    await page.getByRole('button', { name: 'CALIBRATE' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Measured scale (%)').fill('99');
    await dialog.getByLabel('Marks landed right by (mm)').fill('');
    await dialog.getByRole('button', { name: 'SAVE CORRECTION' }).click();
    expect(await dialog.getByRole('alert').textContent()).toBe(
      'Fill in "Marks landed right by (mm)"',
    );
    await dialog.getByLabel('Marks landed right by (mm)').fill('0');
    await dialog.getByRole('button', { name: 'SAVE CORRECTION' }).click();
    await page.getByText(/scale 101\.0 %/).waitFor();

    await page.getByRole('button', { name: 'PRINT' }).click();
    const frame = page.locator(`iframe[${PRINT_FRAME_ATTRIBUTE}]`);
    await frame.waitFor({ state: 'attached' });
    const transform = await frame.evaluate(
      (el: HTMLIFrameElement) =>
        el.contentDocument!.querySelector<HTMLElement>('[data-printer-correction]')!.style
          .transform,
    );
    const [, scale] = /scale\(([\d.]+)\)$/.exec(transform) ?? [];
    // The style keeps six significant digits.
    expect(Number(scale)).toBeCloseTo(100 / 99, 4);

    await page.getByRole('button', { name: 'CALIBRATE' }).click();
    await page.getByRole('button', { name: 'PRINT CALIBRATION PAGE' }).click();
    await expect
      .poll(() =>
        frame.evaluate(
          (el: HTMLIFrameElement) =>
            el.contentDocument!.querySelectorAll('[data-testid=calibration-label]').length,
        ),
      )
      .toBe(4);
    const overprinted = await frame.evaluate((el: HTMLIFrameElement) => {
      const doc = el.contentDocument!;
      const boxes = (id: string) =>
        Array.from(doc.querySelectorAll(`[data-testid=${id}]`), (n) => n.getBoundingClientRect());
      const ticks = boxes('calibration-tick');
      const page = doc.querySelector('[data-testid=calibration-page]')!.getBoundingClientRect();
      return boxes('calibration-label').flatMap((label) => {
        const hit = ticks.some(
          (t) =>
            t.left < label.right &&
            label.left < t.right &&
            t.top < label.bottom &&
            label.top < t.bottom,
        );
        const outside =
          label.left < page.left ||
          label.right > page.right ||
          label.top < page.top ||
          label.bottom > page.bottom;
        return hit || outside ? [[label.left, label.top]] : [];
      });
    });
    expect(overprinted).toEqual([]);
  });

  it('prints the values alone when the fill and border are switched off', async () => {
    const configId = await storeDesign({ ...slip, name: 'Values Only' });
    await page.goto(`${harness.url}/prnt/${configId}/n/save`);
    const fill = page.getByRole('switch', { name: 'Print page fill and border' });
    await fill.click();
    await page.waitForFunction(
      () => !(document.querySelector('[role=switch]') as HTMLInputElement).checked,
    );
    // Kept for the configuration: it is still off when the screen opens again.
    const { pdf, preview, printed } = await printTypedRecord(slip, configId, 'values-only');
    expect(await fill.isChecked()).toBe(false);
    expectPrintedAsPreviewed(printed, preview, slip);
    for (const [x, y] of [
      [20, 20],
      [0, 20],
      [20, 0],
    ])
      expect(pixelAt(pdf, x, y)).toBe('255,255,255');
  });

  it('prints the ticked records of the list in one job, one page each, as their record screens would', async () => {
    const configId = await storeDesign({ ...slip, name: 'Batch Slip' });
    const comps = slip.fields.map((f) => ({ ...newComponent(), cname: f.cname, label: f.label }));
    const values = [
      ['T-101', 'SELECT Traders', 'Paid'],
      ['T-7', 'Meera Kulkarni', 'Due'],
      ['T-2024', 'DROP Table Co', 'Void'],
    ];
    const records = [];
    for (const [token, holder, stamp] of values) {
      const record = { token, holder, stamp };
      await saveRecord(configId, comps, record);
      records.push(record as typeof record & { id: string });
    }
    await page.goto(`${harness.url}/prnt/${configId}/list`);
    await page.getByRole('checkbox', { name: 'select all records shown' }).check();
    const tokensInListOrder = await page
      .getByRole('row')
      .locator('[role=cell]:nth-child(2)')
      .allTextContents();
    await page.getByRole('button', { name: 'PRINT SELECTED (3)' }).click();
    await page.getByText('3 pages sent to the print dialog').waitFor();
    const pdf = await printFrameToPdf('batch');
    const printed = readPdf(pdf, join(workDir, 'batch.html'));

    for (const [index, token] of tokensInListOrder.entries()) {
      const record = records.find((r) => r.token === token)!;
      await page.goto(`${harness.url}/prnt/${configId}/${record.id}/save`);
      await page.getByTestId('page-text').filter({ hasText: token }).waitFor();
      const preview = await page.evaluate(previewWordsInPage, MM_PER_PX);
      const design = {
        ...slip,
        fields: slip.fields.map((f) => ({
          ...f,
          value: String(record[f.label as keyof typeof record]),
        })),
      };
      expectPrintedAsPreviewed(printed, preview, design, { page: index, pages: 3 });
    }
  });
});
