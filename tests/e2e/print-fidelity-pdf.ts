// Shared by the print fidelity tests in chromium and in the native window: the designs printed,
// where the preview draws each word, what pdftotext reads back, and the comparison of the two.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect } from 'vitest';

export const MM_PER_PX = 25.4 / 96;
export const MM_PER_PT = 25.4 / 72;
export const TOLERANCE_MM = 0.3;
const PAGE_BORDER_PX = 1;

export interface Field {
  cname: string;
  label: string;
  value: string;
  x: number;
  y: number;
  w: number;
  size: number;
  font?: string;
}

export interface Design {
  name: string;
  w: number;
  h: number;
  fields: Field[];
}

export const DESIGNS: Design[] = [
  {
    name: 'Full Page',
    w: 210,
    h: 290,
    fields: [
      {
        cname: 'Party Name',
        label: 'party_name',
        value: 'Sharada Enterprises',
        x: 40,
        y: 60,
        w: 300,
        size: 12,
      },
      {
        cname: 'Invoice No',
        label: 'invoice_no',
        value: 'INV-20931',
        x: 560,
        y: 61.5,
        w: 150,
        size: 20.5,
      },
      {
        cname: 'Address',
        label: 'address',
        value: 'Plot seventeen Industrial Estate Hadapsar Pune Maharashtra',
        x: 40.5,
        y: 200,
        w: 170,
        size: 11,
      },
      {
        cname: 'Amount',
        label: 'amount',
        value: 'Rupees 12500 only',
        x: 402,
        y: 1000,
        w: 250,
        size: 14,
        font: 'serif',
      },
      { cname: 'Footer', label: 'footer', value: 'Signature', x: 650, y: 1060, w: 120, size: 9 },
    ],
  },
  {
    name: 'Small Slip',
    w: 100,
    h: 50,
    fields: [
      { cname: 'Token', label: 'token', value: 'T-118', x: 12, y: 8, w: 120, size: 16 },
      {
        cname: 'Holder',
        label: 'holder',
        value: 'Meera Kulkarni',
        x: 190,
        y: 120.25,
        w: 160,
        size: 10,
      },
      // Reaches past the page's bottom edge: clipped there, never a second sheet.
      { cname: 'Stamp', label: 'stamp', value: 'Paid', x: 300, y: 178, w: 60, size: 12 },
    ],
  },
];

export interface WordBox {
  text: string;
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * Runs in the page: each word the preview's page box draws, in mm from the box's outer top-left
 * corner (the paper's corner), measured with DOM ranges. Self-contained, so its source can be
 * handed to a page as text.
 */
export function previewWordsInPage(mmPerPx: number): WordBox[] {
  const box = document.querySelector('[data-testid=page-box]')!.getBoundingClientRect();
  const words: WordBox[] = [];
  for (const p of Array.from(
    document.querySelectorAll('[data-testid=page-box] [data-testid=page-text]'),
  )) {
    const node = p.firstChild;
    if (!node || node.nodeType !== Node.TEXT_NODE) continue;
    const text = node.textContent ?? '';
    const pattern = /\S+/g;
    for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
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
}

export interface PrintedPdf {
  pages: Array<{ width: number; height: number; words: WordBox[] }>;
  /** The words of every page, in order. */
  words: WordBox[];
}

/** Pages and words of a PDF as pdftotext -bbox reads them, in mm. */
export function readPdf(pdf: string, xhtmlOut: string): PrintedPdf {
  execFileSync('pdftotext', ['-bbox', pdf, xhtmlOut]);
  const xhtml = readFileSync(xhtmlOut, 'utf8');
  const wordPattern =
    /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g;
  const pages = [
    ...xhtml.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g),
  ].map((m) => ({
    width: Number(m[1]) * MM_PER_PT,
    height: Number(m[2]) * MM_PER_PT,
    words: [...m[3].matchAll(wordPattern)].map((w) => ({
      text: w[5].replace(/&amp;/g, '&'),
      left: Number(w[1]) * MM_PER_PT,
      top: Number(w[2]) * MM_PER_PT,
      right: Number(w[3]) * MM_PER_PT,
      bottom: Number(w[4]) * MM_PER_PT,
    })),
  }));
  return { pages, words: pages.flatMap((p) => p.words) };
}

export interface PrintedAs {
  /** Which sheet of how many the design's page is. */
  page?: number;
  pages?: number;
  /** The printer correction: where each word should land beside the preview, in mm (down positive). */
  shiftMm?: { x: number; y: number };
}

/**
 * Pages of the design's size; every word on the design's page where the preview draws it (moved
 * by the printer correction, if any); the first word of each text at its component's x plus the
 * page box's border.
 */
export function expectPrintedAsPreviewed(
  printed: PrintedPdf,
  previewAsDrawn: WordBox[],
  design: Design,
  { page = 0, pages = 1, shiftMm = { x: 0, y: 0 } }: PrintedAs = {},
): void {
  expect(printed.pages).toHaveLength(pages);
  const sheet = printed.pages[page];
  expect(Math.abs(sheet.width - design.w)).toBeLessThanOrEqual(TOLERANCE_MM);
  expect(Math.abs(sheet.height - design.h)).toBeLessThanOrEqual(TOLERANCE_MM);

  const preview = previewAsDrawn.map((w) => ({
    ...w,
    left: w.left + shiftMm.x,
    right: w.right + shiftMm.x,
    top: w.top + shiftMm.y,
    bottom: w.bottom + shiftMm.y,
  }));
  // A word cut by the page's bottom edge is not text on the paper.
  const onPaper = preview.filter((w) => w.bottom <= design.h);
  expect(sheet.words.map((w) => w.text)).toEqual(onPaper.map((w) => w.text));
  sheet.words.forEach((word, i) => {
    for (const edge of ['left', 'top', 'right', 'bottom'] as const) {
      expect(Math.abs(word[edge] - onPaper[i][edge]), `${word.text} ${edge}`).toBeLessThanOrEqual(
        TOLERANCE_MM,
      );
    }
  });

  for (const field of design.fields) {
    const firstWord = field.value.split(' ')[0];
    if (!onPaper.some((w) => w.text === firstWord)) continue;
    const first = sheet.words.find((w) => w.text === firstWord)!;
    expect(
      Math.abs(first.left - (field.x + PAGE_BORDER_PX) * MM_PER_PX - shiftMm.x),
      field.cname,
    ).toBeLessThanOrEqual(TOLERANCE_MM);
  }
}

/** The colour of one pixel of the PDF's page (the first unless named) rendered at 96 dpi, as "r,g,b". */
export function pixelAt(pdf: string, xPx: number, yPx: number, workDir: string, page = 1): string {
  const out = join(workDir, 'pixel');
  const at = ['-x', String(xPx), '-y', String(yPx), '-W', '1', '-H', '1'];
  const pages = ['-f', String(page), '-l', String(page)];
  execFileSync('pdftoppm', ['-r', '96', ...pages, ...at, '-singlefile', pdf, out]);
  const data = readFileSync(`${out}.ppm`);
  const rgb = data.subarray(data.length - 3);
  return `${rgb[0]},${rgb[1]},${rgb[2]}`;
}
