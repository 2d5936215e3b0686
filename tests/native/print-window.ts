// The real window printing a design's records: the company database made with the sqlite3 CLI,
// the page scripts that drive the record screen and the list, and the test build started on a
// fresh home until it has written its PDF. Used by the print fidelity and the PDF tests.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { waitFor } from './wait';
import { MM_PER_PX, previewWordsInPage, type Design } from '../e2e/print-fidelity-pdf';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const automationBin = join(buildDir, 'host/app/tessaly-automation');
export const COMPANY = 'TessalyDemoCompany01'; // the default company while nobody has signed in
export const PREVIEW_TABLE = 'print_fidelity_preview';

const quote = (value: string | number) =>
  typeof value === 'number' ? String(value) : `'${value.replace(/'/g, "''")}'`;

/** How this printer prints the configuration, and the records of a batch. */
export interface Printing {
  offsetMm?: { x: number; y: number };
  printFill?: boolean;
  /** Records of the configuration, printed from the list as one batch instead of one typed record. */
  batch?: Array<Record<string, string>>;
  /** The form's image (its backdrop), stored with the configuration. */
  backdrop?: { contentType: string; base64: string };
}

/** The company database with the design's configuration, made with the sqlite3 CLI. */
export function makeDatabase(
  file: string,
  configId: string,
  design: Design,
  printing: Printing = {},
) {
  const labels = design.fields.map((f) => f.label);
  const lines = [
    'CREATE TABLE PRINT_CONFIG (id TEXT PRIMARY KEY NOT NULL, cid TEXT, configName TEXT, configType TEXT, w INTEGER, h INTEGER, bg TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT);',
    'CREATE TABLE PRINT_CONFIG_COMPONENTS (id TEXT PRIMARY KEY NOT NULL, cid TEXT, confId TEXT, type TEXT, cname TEXT, content TEXT, x INTEGER, y INTEGER, w INTEGER, size INTEGER, color TEXT, font TEXT, show TEXT, label TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT);',
    `INSERT INTO PRINT_CONFIG VALUES (${[configId, '', design.name, '', design.w, design.h, printing.backdrop ? `backdrop:Form${configId}` : '', 0, 0, 0, 'Y'].map(quote).join(', ')});`,
    ...(printing.backdrop
      ? [
          'CREATE TABLE PRINT_CONFIG_BACKDROP (id TEXT PRIMARY KEY NOT NULL, confId TEXT, contentType TEXT, imageBase64 TEXT);',
          `INSERT INTO PRINT_CONFIG_BACKDROP VALUES (${[`Form${configId}`, configId, printing.backdrop.contentType, printing.backdrop.base64].map(quote).join(', ')});`,
        ]
      : []),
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
export function pageScript(configId: string, design: Design): string {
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
export function batchScript(
  configId: string,
  tokens: Record<string, string>,
  press: string = 'button.click();',
): string {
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
    const all = await until(() => document.querySelector('[role=checkbox][aria-label="select all records shown"]'));
    await until(() => document.querySelectorAll('[role=checkbox][aria-label="select record"]').length === ${recordIds.length});
    const order = [...document.querySelectorAll('[role=row] [role=cell]:nth-child(2)')].map((c) => c.textContent);
    all.click();
    const button = await until(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'PRINT SELECTED (${recordIds.length})' && !b.disabled));
    const db = await window.__TESSALY__.invoke('plugin:sql|load', { db: ${JSON.stringify(`sqlite:${COMPANY}.db`)} });
    await window.__TESSALY__.invoke('plugin:sql|batch', { db, statements: [
      { query: 'CREATE TABLE ${PREVIEW_TABLE} (words TEXT)', values: [] },
      { query: 'INSERT INTO ${PREVIEW_TABLE} (words) VALUES (?)', values: [JSON.stringify({ byRecord, order })] },
    ] });
    ${press}
  });
})();`;
}

/** Starts the test build on a fresh home with the design; answers the PDF it printed and the page's notes. */
export async function printFromWindow(
  design: Design,
  printing: Printing,
  script: (configId: string) => string,
  check: (pdf: string, home: string, stored: string) => void,
  // How the test build is told where the PDF goes: the print request's file, or the save dialog's.
  pdfVariable: 'TESSALY_TEST_PRINT_PDF' | 'TESSALY_TEST_SAVE_AS' = 'TESSALY_TEST_PRINT_PDF',
  pdfTimeoutMs = 60_000,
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
      [pdfVariable]: pdfFile,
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
      pdfTimeoutMs,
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
