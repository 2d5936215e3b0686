// Print fidelity in chromium: a record's page box printed through the print frame's document
// (print media, the frame's own page rules) lands on paper where the preview draws it, at full
// scale from the paper's corner, on exactly one page of the page's size.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { installHarnessBridge, settingsFor, type Harness } from '../support/services';
import { e2eSession } from '../support/e2e-session';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import {
  DESIGNS,
  MM_PER_PX,
  expectPrintedAsPreviewed,
  previewWordsInPage,
  readPdf,
  type Design,
} from './print-fidelity-pdf';
import { createBaseTables } from '@/storage/base-schema';
import { newComponent, newPage, savePrintConfig } from '@/designer/print-config';
import { PRINT_FRAME_ATTRIBUTE } from '@/records/print-page-box';

// No stand-in: the designs are stored through the bridge, and nothing here signs in.
const session = e2eSession({
  standin: false,
  settings: settingsFor('http://127.0.0.1:9'),
  viewport: { width: 1600, height: 900 },
});
let harness: Harness;
let browser: Browser;
let page: Page;
let workDir: string;

beforeAll(async () => {
  ({ harness, browser, page } = session);
  installMemoryLocalStorage();
  installHarnessBridge(harness, session.settings!);
  await createBaseTables();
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

/** The colour of one pixel of the PDF's first page rendered at 96 dpi, as "r,g,b". */
function pixelAt(pdf: string, xPx: number, yPx: number): string {
  const out = join(workDir, 'pixel');
  execFileSync('pdftoppm', [
    '-r',
    '96',
    '-x',
    String(xPx),
    '-y',
    String(yPx),
    '-W',
    '1',
    '-H',
    '1',
    '-singlefile',
    pdf,
    out,
  ]);
  const data = readFileSync(`${out}.ppm`);
  const rgb = data.subarray(data.length - 3);
  return `${rgb[0]},${rgb[1]},${rgb[2]}`;
}

async function storeDesign(design: Design): Promise<string> {
  const config = { ...newPage(), configName: design.name, w: design.w, h: design.h };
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
  return config.id!;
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
      expect(await page.evaluate(() => window.__tessalyPrintPage)).toEqual({
        widthMm: design.w,
        heightMm: design.h,
      });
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
