// SAVE AS PDF in the real window: three ticked records of the list saved as one PDF through
// WebKitGTK's print to a file, without any dialog (the test build answers the save dialog with
// TESSALY_TEST_SAVE_AS). Each page is exactly the design's size, every word lies where the
// paper print puts it (the printer's correction, stored for this design, is left out), the text
// stays text, and the form's image fills each whole page when it is included.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { batchScript, printFromWindow } from './print-window';
import { pngBase64 } from '../support/png';
import {
  DESIGNS,
  MM_PER_PX,
  MM_PER_PT,
  expectPrintedAsPreviewed,
  pixelAt,
  readPdf,
  type WordBox,
} from '../e2e/print-fidelity-pdf';

const PAGE_SIZE_TOLERANCE_MM = 0.1;
const FORM_COLOUR = [200, 40, 60] as const;

/** Page sizes in mm as pdfinfo reads them. */
function pageSizes(pdf: string): Array<{ width: number; height: number }> {
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', pdf], { encoding: 'utf8' });
  return [...info.matchAll(/^Page +\d+ size: +([\d.]+) x ([\d.]+) pts/gm)].map((m) => ({
    width: Number(m[1]) * MM_PER_PT,
    height: Number(m[2]) * MM_PER_PT,
  }));
}

/** How many images each page draws, as pdfimages -list reads them. */
function imagesPerPage(pdf: string, pages: number): number[] {
  const list = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' });
  const counts = Array.from({ length: pages }, () => 0);
  for (const line of list.split('\n').slice(2)) {
    const page = Number(line.trim().split(/\s+/)[0]);
    if (page >= 1 && page <= pages) counts[page - 1] += 1;
  }
  return counts;
}

const close = (colour: string, expected: readonly number[]) =>
  colour.split(',').every((value, i) => Math.abs(Number(value) - expected[i]) <= 8);

/** Ticks every record, sets "Include the form" as asked, then presses "SAVE AS PDF". */
const pressSave = (includeForm: boolean) => `
    const formSwitch = () => [...document.querySelectorAll('label')].find((l) => l.textContent === 'Include the form')?.querySelector('input');
    const save = await until(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'SAVE AS PDF' && !b.disabled));
    await until(() => formSwitch() && formSwitch().checked);
    if (${!includeForm}) formSwitch().click();
    await until(() => formSwitch().checked === ${includeForm});
    save.click();`;

const slip = DESIGNS[1];
const batch = [
  { token: 'T-101', holder: 'SELECT Traders', stamp: 'Paid' },
  { token: 'T-7', holder: 'Meera Kulkarni', stamp: 'Due' },
  { token: 'T-2024', holder: 'DROP Table Co', stamp: 'Void' },
];
const ids = batch.map((_, i) => `Rec${i}`);

describe('saving ticked records as a PDF from the window', () => {
  it.each([
    ['on the form', true],
    ['on white paper', false],
  ])(
    'writes one page per record %s, each of the design size, with every word where paper has it',
    async (_name, includeForm) => {
      await printFromWindow(
        slip,
        {
          batch,
          offsetMm: { x: 2, y: -1 },
          backdrop: { contentType: 'image/png', base64: pngBase64(8, 4, () => FORM_COLOUR) },
        },
        (configId) =>
          batchScript(
            configId,
            Object.fromEntries(ids.map((id, i) => [id, batch[i].token])),
            pressSave(includeForm),
          ),
        (pdf, home, stored) => {
          const { byRecord, order } = JSON.parse(stored) as {
            byRecord: Record<string, WordBox[]>;
            order: string[];
          };
          const sizes = pageSizes(pdf);
          expect(sizes).toHaveLength(3);
          for (const size of sizes) {
            expect(Math.abs(size.width - slip.w)).toBeLessThanOrEqual(PAGE_SIZE_TOLERANCE_MM);
            expect(Math.abs(size.height - slip.h)).toBeLessThanOrEqual(PAGE_SIZE_TOLERANCE_MM);
          }
          // Text stays text: pdftotext reads each word with its box, in the list's order, with
          // no correction (the stored +2.0 mm right, 1.0 mm up belongs to the printer).
          const printed = readPdf(pdf, join(home, 'saved.html'));
          order.forEach((token, page) => {
            const index = batch.findIndex((r) => r.token === token);
            const design = {
              ...slip,
              fields: slip.fields.map((f) => ({ ...f, value: batch[index][f.label as 'token'] })),
            };
            expectPrintedAsPreviewed(printed, byRecord[ids[index]], design, { page, pages: 3 });
          });

          expect(imagesPerPage(pdf, 3).every((n) => (includeForm ? n >= 1 : n === 0))).toBe(true);
          // The form's image reaches every edge of every page: its corner pixels are the form's.
          const [right, bottom] = [slip.w / MM_PER_PX - 1, slip.h / MM_PER_PX - 1].map(Math.floor);
          for (const page of [1, 2, 3]) {
            for (const [x, y] of [
              [0, 0],
              [right, 0],
              [0, bottom],
              [right, bottom],
              [100, 60],
            ]) {
              const colour = pixelAt(pdf, x, y, home, page);
              const expected = includeForm ? FORM_COLOUR : [255, 255, 255];
              expect(close(colour, expected), `page ${page} (${x}, ${y}): ${colour}`).toBe(true);
            }
          }
        },
        'TESSALY_TEST_SAVE_AS',
      );
    },
  );
});
