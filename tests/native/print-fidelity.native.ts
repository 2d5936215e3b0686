// Print fidelity in the real window: the test build of the host prints to a PDF file without a
// dialog, so a record's page box goes through WebKitGTK's own printing with the paper size the
// page asks for. Each text must land where the preview draws it, on one page of the page's size.
// WebKit ignores print() in a page under automation, so the page is driven by a test script
// handed to the test build (TESSALY_TEST_SCRIPT), which also leaves the preview's word boxes in
// a table of the company database, through the page's own bridge.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { waitFor } from './wait';
import {
  DESIGNS,
  MM_PER_PX,
  expectPrintedAsPreviewed,
  pixelAt,
  previewWordsInPage,
  readPdf,
  type Design,
  type PrintedAs,
  type WordBox,
} from '../e2e/print-fidelity-pdf';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const automationBin = join(buildDir, 'host/app/tessaly-automation');
const COMPANY = 'TessalyDemoCompany01'; // the default company while nobody has signed in
const PREVIEW_TABLE = 'print_fidelity_preview';

const quote = (value: string | number) =>
  typeof value === 'number' ? String(value) : `'${value.replace(/'/g, "''")}'`;

/** How this printer prints the configuration, and the records of a batch. */
interface Printing {
  offsetMm?: { x: number; y: number };
  printFill?: boolean;
  /** Records of the configuration, printed from the list as one batch instead of one typed record. */
  batch?: Array<Record<string, string>>;
}

/** The company database with the design's configuration, made with the sqlite3 CLI. */
function makeDatabase(file: string, configId: string, design: Design, printing: Printing = {}) {
  const labels = design.fields.map((f) => f.label);
  const lines = [
    'CREATE TABLE PRINT_CONFIG (id TEXT PRIMARY KEY NOT NULL, cid TEXT, configName TEXT, configType TEXT, w INTEGER, h INTEGER, bg TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT);',
    'CREATE TABLE PRINT_CONFIG_COMPONENTS (id TEXT PRIMARY KEY NOT NULL, cid TEXT, confId TEXT, type TEXT, cname TEXT, content TEXT, x INTEGER, y INTEGER, w INTEGER, size INTEGER, color TEXT, font TEXT, show TEXT, label TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT);',
    `INSERT INTO PRINT_CONFIG VALUES (${[configId, '', design.name, '', design.w, design.h, '', 0, 0, 0, 'Y'].map(quote).join(', ')});`,
    ...design.fields.map((f, i) => {
      const row = [
        `Comp${String(i).padStart(16, '0')}`,
        '',
        configId,
        'text',
        f.cname,
        f.cname,
        f.x,
        f.y,
        f.w,
        f.size,
        '#000000',
        f.font ?? 'Roboto',
        'Y',
        f.label,
        0,
        0,
      ];
      return `INSERT INTO PRINT_CONFIG_COMPONENTS (id, cid, confId, type, cname, content, x, y, w, size, color, font, show, label, createOn, modifyOn) VALUES (${row.map(quote).join(', ')});`;
    }),
    'CREATE TABLE PRINT_CONFIG_PRINTER (confId TEXT PRIMARY KEY NOT NULL, offsetXMm REAL NOT NULL, offsetYMm REAL NOT NULL, scalePercent REAL NOT NULL, printFill INTEGER NOT NULL);',
    `INSERT INTO PRINT_CONFIG_PRINTER VALUES (${[configId, printing.offsetMm?.x ?? 0, printing.offsetMm?.y ?? 0, 100, printing.printFill === false ? 0 : 1].map(quote).join(', ')});`,
    `CREATE TABLE tbl_${configId} (id TEXT PRIMARY KEY NOT NULL, cid TEXT, updateOn INTEGER, ${labels.map((l) => `${l} TEXT`).join(', ')});`,
    ...(printing.batch ?? []).map(
      (record, i) =>
        `INSERT INTO tbl_${configId} (id, cid, updateOn, ${labels.join(', ')}) VALUES (${[`Rec${i}`, '', 0, ...labels.map((l) => record[l])].map(quote).join(', ')});`,
    ),
  ];
  execFileSync('sqlite3', [file], { input: lines.join('\n') });
}

/**
 * The page script: opens the record screen, types each value as an operator would, reports
 * where the preview draws every word, then presses "PRINT".
 */
function pageScript(configId: string, design: Design): string {
  const values = Object.fromEntries(design.fields.map((f) => [f.cname, f.value]));
  return `(() => {
  if (window.top !== window) return;
  history.replaceState(null, '', ${JSON.stringify(`/prnt/${configId}/n/save`)});
  const values = ${JSON.stringify(values)};
  const previewWords = ${previewWordsInPage.toString()};
  const until = (check) => new Promise((done) => {
    const timer = setInterval(() => { const found = check(); if (found) { clearInterval(timer); done(found); } }, 100);
  });
  const fieldOf = (name) => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent === name);
    return label && document.getElementById(label.htmlFor);
  };
  window.addEventListener('load', async () => {
    await until(() => Object.keys(values).every((name) => fieldOf(name)));
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    for (const [name, value] of Object.entries(values)) {
      const input = fieldOf(name);
      setValue.call(input, value);
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
    const texts = () => [...document.querySelectorAll('[data-testid=page-text]')].map((p) => p.textContent);
    await until(() => Object.values(values).every((value) => texts().includes(value)));
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const db = await window.__TESSALY__.invoke('plugin:sql|load', { db: ${JSON.stringify(`sqlite:${COMPANY}.db`)} });
    await window.__TESSALY__.invoke('plugin:sql|batch', { db, statements: [
      { query: 'CREATE TABLE ${PREVIEW_TABLE} (words TEXT)', values: [] },
      { query: 'INSERT INTO ${PREVIEW_TABLE} (words) VALUES (?)', values: [JSON.stringify(previewWords(${MM_PER_PX}))] },
    ] });
    const print = await until(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'PRINT' && !b.disabled));
    print.click();
  });
})();`;
}

/**
 * The batch's page script: opens each record's screen in turn (through the router, as a link
 * would) and keeps where its preview draws every word, then ticks every row of the list and
 * presses "PRINT SELECTED".
 */
function batchScript(configId: string, tokens: Record<string, string>): string {
  const recordIds = Object.keys(tokens);
  return `(() => {
  if (window.top !== window) return;
  history.replaceState(null, '', ${JSON.stringify(`/prnt/${configId}/list`)});
  const previewWords = ${previewWordsInPage.toString()};
  const until = (check) => new Promise((done) => {
    const timer = setInterval(() => { const found = check(); if (found) { clearInterval(timer); done(found); } }, 100);
  });
  const go = (path) => { history.pushState(null, '', path); dispatchEvent(new PopStateEvent('popstate')); };
  const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  window.addEventListener('load', async () => {
    const byRecord = {};
    const tokens = ${JSON.stringify(tokens)};
    for (const id of Object.keys(tokens)) {
      go('/prnt/${configId}/' + id + '/save');
      await until(() => [...document.querySelectorAll('[data-testid=page-text]')].some((p) => p.textContent === tokens[id]));
      await frames();
      byRecord[id] = previewWords(${MM_PER_PX});
    }
    go('/prnt/${configId}/list');
    const all = await until(() => document.querySelector('input[aria-label="select all records shown"]'));
    await until(() => document.querySelectorAll('input[aria-label="select record"]').length === ${recordIds.length});
    const order = [...document.querySelectorAll('[role=row] [role=cell]:nth-child(2)')].map((c) => c.textContent);
    all.click();
    const button = await until(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'PRINT SELECTED (${recordIds.length})' && !b.disabled));
    const db = await window.__TESSALY__.invoke('plugin:sql|load', { db: ${JSON.stringify(`sqlite:${COMPANY}.db`)} });
    await window.__TESSALY__.invoke('plugin:sql|batch', { db, statements: [
      { query: 'CREATE TABLE ${PREVIEW_TABLE} (words TEXT)', values: [] },
      { query: 'INSERT INTO ${PREVIEW_TABLE} (words) VALUES (?)', values: [JSON.stringify({ byRecord, order })] },
    ] });
    button.click();
  });
})();`;
}

/** Starts the test build on a fresh home with the design; answers the PDF it printed and the page's notes. */
async function printFromWindow(
  design: Design,
  printing: Printing,
  script: (configId: string) => string,
  check: (pdf: string, home: string, stored: string) => void,
) {
  const home = mkdtempSync(join(tmpdir(), 'tessaly-native-print-'));
  const configHome = join(home, 'config');
  mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
  const configId = `Fidelity${design.w}x${design.h}`.padEnd(20, '0');
  const dbFile = join(configHome, 'com.tessaly.app', `${COMPANY}.db`);
  makeDatabase(dbFile, configId, design, printing);
  const pdfFile = join(home, 'printed.pdf');
  const child = spawn(automationBin, [], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: configHome,
      XDG_DATA_HOME: join(home, 'data'),
      TESSALY_TEST_PRINT_PDF: pdfFile,
      TESSALY_TEST_SCRIPT: script(configId),
    },
    stdio: 'ignore',
  });
  try {
    await waitFor(
      'the printed PDF',
      () => {
        if (!existsSync(pdfFile) || statSync(pdfFile).size === 0) return undefined;
        execFileSync('pdfinfo', [pdfFile], { stdio: 'ignore' }); // throws until the file is complete
        return true;
      },
      60_000,
    );
    const stored = execFileSync('sqlite3', [dbFile, `SELECT words FROM ${PREVIEW_TABLE}`], {
      encoding: 'utf8',
    });
    check(pdfFile, home, stored);
  } finally {
    child.kill('SIGKILL');
    rmSync(home, { recursive: true, force: true });
  }
}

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
