// Print fidelity in chromium: a record's page box printed through the print frame's document
// (print media, the frame's own page rules) lands on paper where the preview draws it, at full
// scale from the paper's corner, on exactly one page of the page's size.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../support/browser';
import { installHarnessBridge, settingsFor, startHarness, type Harness } from '../support/services';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import { createBaseTables } from '@/storage/base-schema';
import { newComponent, newPage, savePrintConfig, type PrintComponent } from '@/designer/print-config';
import { PRINT_FRAME_ATTRIBUTE } from '@/records/print-page-box';

const MM_PER_PX = 25.4 / 96;
const MM_PER_PT = 25.4 / 72;
const TOLERANCE_MM = 0.3;
const PAGE_BORDER_PX = 1;

interface Field {
  cname: string;
  value: string;
  at: Partial<PrintComponent>;
}

interface Design {
  name: string;
  w: number;
  h: number;
  fields: Field[];
}

const DESIGNS: Design[] = [
  {
    name: 'Full Page',
    w: 210,
    h: 290,
    fields: [
      { cname: 'Party Name', value: 'Sharada Enterprises', at: { x: 40, y: 60, w: 300, size: 12 } },
      { cname: 'Invoice No', value: 'INV-20931', at: { x: 560, y: 61.5, w: 150, size: 20.5 } },
      { cname: 'Address', value: 'Plot seventeen Industrial Estate Hadapsar Pune Maharashtra', at: { x: 40.5, y: 200, w: 170, size: 11 } },
      { cname: 'Amount', value: 'Rupees 12500 only', at: { x: 402, y: 1000, w: 250, size: 14, font: 'serif' } },
      { cname: 'Footer', value: 'Signature', at: { x: 650, y: 1060, w: 120, size: 9 } },
    ],
  },
  {
    name: 'Small Slip',
    w: 100,
    h: 50,
    fields: [
      { cname: 'Token', value: 'T-118', at: { x: 12, y: 8, w: 120, size: 16 } },
      { cname: 'Holder', value: 'Meera Kulkarni', at: { x: 190, y: 120.25, w: 160, size: 10 } },
      // Reaches past the page's bottom edge: clipped there, never a second sheet.
      { cname: 'Stamp', value: 'Paid', at: { x: 300, y: 178, w: 60, size: 12 } },
    ],
  },
];

let harness: Harness;
let browser: Browser;
let page: Page;
let workDir: string;

beforeAll(async () => {
  const settings = settingsFor('http://127.0.0.1:9');
  harness = await startHarness({ settings });
  installMemoryLocalStorage();
  installHarnessBridge(harness, settings);
  await createBaseTables();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
  workDir = mkdtempSync(join(tmpdir(), 'tessaly-print-'));
});

afterAll(async () => {
  await browser?.close();
  await harness?.stop();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

interface WordBox {
  text: string;
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Each word the preview draws, in mm from the page box's outer top-left corner (the paper's corner). */
async function previewWords(): Promise<WordBox[]> {
  return page.evaluate((mmPerPx) => {
    const box = document.querySelector('[data-testid=page-box]')!.getBoundingClientRect();
    const words: WordBox[] = [];
    for (const p of document.querySelectorAll('[data-testid=page-box] [data-testid=page-text]')) {
      const node = p.firstChild;
      if (!node || node.nodeType !== Node.TEXT_NODE) continue;
      const text = node.textContent ?? '';
      for (const match of text.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const r = range.getBoundingClientRect();
        words.push({
          text: match[0],
          left: (r.left - box.left) * mmPerPx,
          top: (r.top - box.top) * mmPerPx,
          right: (r.right - box.left) * mmPerPx,
          bottom: (r.bottom - box.top) * mmPerPx,
        });
      }
    }
    return words;
  }, MM_PER_PX);
}

/** Prints the print frame's document to PDF the way the print dialog would, and reads it back. */
async function printFrameToPdf(label: string) {
  const html = await page.evaluate(
    (attr) => (document.querySelector(`iframe[${attr}]`) as HTMLIFrameElement).contentDocument!.documentElement.outerHTML,
    PRINT_FRAME_ATTRIBUTE,
  );
  const printPage = await browser.newPage();
  await printPage.setContent(`<!DOCTYPE html>${html}`);
  await printPage.emulateMedia({ media: 'print' });
  const pdf = join(workDir, `${label}.pdf`);
  // The margins stand for a print dialog's own defaults, which the frame's page rules override.
  const dialogMargin = '12mm';
  const margin = { top: dialogMargin, right: dialogMargin, bottom: dialogMargin, left: dialogMargin };
  writeFileSync(pdf, await printPage.pdf({ preferCSSPageSize: true, margin }));
  await printPage.close();
  execFileSync('pdftotext', ['-bbox', pdf, join(workDir, `${label}.html`)]);
  return { pdf, ...readBboxes(readFileSync(join(workDir, `${label}.html`), 'utf8')) };
}

function readBboxes(xhtml: string) {
  const pages = [...xhtml.matchAll(/<page width="([\d.]+)" height="([\d.]+)">/g)].map((m) => ({
    width: Number(m[1]) * MM_PER_PT,
    height: Number(m[2]) * MM_PER_PT,
  }));
  const words: WordBox[] = [...xhtml.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    (m) => ({
      text: m[5].replace(/&amp;/g, '&'),
      left: Number(m[1]) * MM_PER_PT,
      top: Number(m[2]) * MM_PER_PT,
      right: Number(m[3]) * MM_PER_PT,
      bottom: Number(m[4]) * MM_PER_PT,
    }),
  );
  return { pages, words };
}

/** The colour of one pixel of the PDF's first page rendered at 96 dpi, as "r,g,b". */
function pixelAt(pdf: string, xPx: number, yPx: number): string {
  const out = join(workDir, 'pixel');
  execFileSync('pdftoppm', ['-r', '96', '-x', String(xPx), '-y', String(yPx), '-W', '1', '-H', '1', '-singlefile', pdf, out]);
  const data = readFileSync(`${out}.ppm`);
  const rgb = data.subarray(data.length - 3);
  return `${rgb[0]},${rgb[1]},${rgb[2]}`;
}

async function storeDesign(design: Design): Promise<string> {
  const config = { ...newPage(), configName: design.name, w: design.w, h: design.h };
  const comps = design.fields.map((f) => ({ ...newComponent(), cname: f.cname, content: f.cname, ...f.at }));
  await savePrintConfig(config, comps);
  return config.id!;
}

describe('printing a page box', () => {
  it.each(DESIGNS)('prints $name ($w x $h mm) on one page of its size, each text where the preview draws it', async (design) => {
    const configId = await storeDesign(design);
    await page.goto(`${harness.url}/prnt/${configId}/n/save`);
    for (const field of design.fields) await page.getByLabel(field.cname, { exact: true }).fill(field.value);
    const preview = page.getByTestId('record-preview');
    const visibleBefore = await preview.screenshot();

    await page.getByRole('button', { name: 'PRINT' }).click();
    await page.locator(`iframe[${PRINT_FRAME_ATTRIBUTE}]`).waitFor({ state: 'attached' });
    expect(await page.evaluate(() => window.__tessalyPrintPage)).toEqual({ widthMm: design.w, heightMm: design.h });
    expect((await preview.screenshot()).equals(visibleBefore)).toBe(true);

    const printed = await printFrameToPdf(design.name.replace(/\s/g, '-'));
    expect(printed.pages).toHaveLength(1);
    expect(Math.abs(printed.pages[0].width - design.w)).toBeLessThanOrEqual(TOLERANCE_MM);
    expect(Math.abs(printed.pages[0].height - design.h)).toBeLessThanOrEqual(TOLERANCE_MM);

    // A word cut by the page's bottom edge is not text on the paper.
    const onScreen = (await previewWords()).filter((w) => w.bottom <= design.h);
    expect(printed.words.map((w) => w.text)).toEqual(onScreen.map((w) => w.text));
    printed.words.forEach((word, i) => {
      const drawn = onScreen[i];
      for (const edge of ['left', 'top', 'right', 'bottom'] as const) {
        expect(Math.abs(word[edge] - drawn[edge]), `${word.text} ${edge}`).toBeLessThanOrEqual(TOLERANCE_MM);
      }
    });

    // The first word of each text starts at its component's x, inside the page box's border.
    for (const field of design.fields) {
      const first = printed.words.find((w) => w.text === field.value.split(' ')[0]);
      if (!first) continue;
      const expectedLeft = (field.at.x! + PAGE_BORDER_PX) * MM_PER_PX;
      expect(Math.abs(first.left - expectedLeft), field.cname).toBeLessThanOrEqual(TOLERANCE_MM);
    }

    // The light grey fill and the border print too.
    expect(pixelAt(printed.pdf, 20, 20)).toBe('240,240,240');
    expect(pixelAt(printed.pdf, 0, 20)).toBe('204,204,204');
  });
});
