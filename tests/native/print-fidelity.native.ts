// Print fidelity in the real window: the test build of the host prints to a PDF file without a
// dialog, so a record's page box goes through WebKitGTK's own printing with the paper size the
// page asks for. Each text must land where the preview draws it, on one page of the page's size.
// WebKit ignores print() in a page under automation, so the page is driven by a test script
// handed to the test build (TESSALY_TEST_SCRIPT), which also leaves the preview's word boxes in
// a table of the company database, through the page's own bridge.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { batchScript, pageScript, printFromWindow, type Printing } from './print-window';
import {
  DESIGNS,
  expectPrintedAsPreviewed,
  pixelAt,
  readPdf,
  type Design,
  type PrintedAs,
  type WordBox,
} from '../e2e/print-fidelity-pdf';

const slip = DESIGNS[1];

describe('printing from the window as this printer needs it', () => {
  it.each<[string, Design, Printing, PrintedAs]>([
    [
      'moves every value by the correction (+2.0 mm right, 1.0 mm up)',
      DESIGNS[0],
      { offsetMm: { x: 2, y: -1 } },
      { shiftMm: { x: 2, y: -1 } },
    ],
    ['prints the values alone without fill and border', slip, { printFill: false }, {}],
  ])('%s', async (_name, design, printing, printedAs) => {
    await printFromWindow(
      design,
      printing,
      (configId) => pageScript(configId, design),
      (pdf, home, stored) => {
        const words = JSON.parse(stored) as WordBox[];
        expectPrintedAsPreviewed(
          readPdf(pdf, join(home, 'printed.html')),
          words,
          design,
          printedAs,
        );
        if (printing.printFill === false) expect(pixelAt(pdf, 20, 20, home)).toBe('255,255,255');
      },
    );
  });

  it('prints three ticked records as one job of three pages, each as its record screen', async () => {
    const batch = [
      { token: 'T-101', holder: 'SELECT Traders', stamp: 'Paid' },
      { token: 'T-7', holder: 'Meera Kulkarni', stamp: 'Due' },
      { token: 'T-2024', holder: 'DROP Table Co', stamp: 'Void' },
    ];
    const ids = batch.map((_, i) => `Rec${i}`);
    await printFromWindow(
      slip,
      { batch },
      (configId) =>
        batchScript(configId, Object.fromEntries(ids.map((id, i) => [id, batch[i].token]))),
      (pdf, home, stored) => {
        const { byRecord, order } = JSON.parse(stored) as {
          byRecord: Record<string, WordBox[]>;
          order: string[];
        };
        const printed = readPdf(pdf, join(home, 'printed.html'));
        console.log(
          'ORDER',
          JSON.stringify(order),
          JSON.stringify(printed.pages.map((p) => p.words.map((w) => w.text))),
        );
        order.forEach((token, page) => {
          const index = batch.findIndex((r) => r.token === token);
          const design = {
            ...slip,
            fields: slip.fields.map((f) => ({ ...f, value: batch[index][f.label as 'token'] })),
          };
          expectPrintedAsPreviewed(printed, byRecord[ids[index]], design, { page, pages: 3 });
        });
      },
    );
  });
});

describe('printing from the window', () => {
  it.each(DESIGNS)(
    'prints $name ($w x $h mm) through WebKitGTK on one page, each text where the preview draws it',
    async (design) => {
      await printFromWindow(
        design,
        {},
        (configId) => pageScript(configId, design),
        (pdf, home, stored) => {
          const words = JSON.parse(stored) as WordBox[];
          expectPrintedAsPreviewed(readPdf(pdf, join(home, 'printed.html')), words, design);
        },
      );
    },
  );
});
