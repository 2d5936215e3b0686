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
import { describe, it } from 'vitest';
import { waitFor } from './wait';
import {
  DESIGNS,
  MM_PER_PX,
  expectPrintedAsPreviewed,
  previewWordsInPage,
  readPdf,
  type Design,
  type WordBox,
} from '../e2e/print-fidelity-pdf';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const automationBin = join(buildDir, 'host/app/tessaly-automation');
const COMPANY = 'TessalyDemoCompany01'; // the default company while nobody has signed in
const PREVIEW_TABLE = 'print_fidelity_preview';

const quote = (value: string | number) =>
  typeof value === 'number' ? String(value) : `'${value.replace(/'/g, "''")}'`;

/** The company database with the design's configuration, made with the sqlite3 CLI. */
function makeDatabase(file: string, configId: string, design: Design) {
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
    [...document.querySelectorAll('button')].find((b) => b.textContent === 'PRINT').click();
  });
})();`;
}

describe('printing from the window', () => {
  it.each(DESIGNS)(
    'prints $name ($w x $h mm) through WebKitGTK on one page, each text where the preview draws it',
    async (design) => {
      const home = mkdtempSync(join(tmpdir(), 'tessaly-native-print-'));
      const configHome = join(home, 'config');
      mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
      const configId = `Fidelity${design.w}x${design.h}`.padEnd(20, '0');
      const dbFile = join(configHome, 'com.tessaly.app', `${COMPANY}.db`);
      makeDatabase(dbFile, configId, design);
      const pdfFile = join(home, 'printed.pdf');
      const child = spawn(automationBin, [], {
        env: {
          ...process.env,
          XDG_CONFIG_HOME: configHome,
          XDG_DATA_HOME: join(home, 'data'),
          TESSALY_TEST_PRINT_PDF: pdfFile,
          TESSALY_TEST_SCRIPT: pageScript(configId, design),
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
        const words = JSON.parse(stored) as WordBox[];
        expectPrintedAsPreviewed(readPdf(pdfFile, join(home, 'printed.html')), words, design);
      } finally {
        child.kill('SIGKILL');
        rmSync(home, { recursive: true, force: true });
      }
    },
  );
});
