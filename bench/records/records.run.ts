// Benchmark of the record screens through the real bridge and interface code: the harness serves
// the built interface to chromium, over a company database made directly with the sqlite3 CLI.
// Beside each figure, the same queries run in the sqlite3 CLI on the same file.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { DEMO_COMPANY } from '../../tests/support/demo-session';
import { e2eSession } from '../../tests/support/e2e-session';
import { PRINT_CONFIG_COLUMNS, PRINT_CONFIG_COMPONENTS_COLUMNS } from '@/storage/base-schema';
import type { ColumnMap } from '@/storage/company-db';
import { labelFromName } from '@/designer/label-from-name';
import { RECORD_LIMIT, recordColumnMap } from '@/records/record-tables';
import { NEWEST_FIRST, NEWEST_FIRST_BY_SCAN } from '@/records/record-order';
import { QUICK, median } from '../bench-run';

// BENCH_QUICK=1: small sizes and one run of each, to show the benchmark still runs.
const CONFIGS = Number(process.env.BENCH_CONFIGS ?? (QUICK ? 4 : 200));
const RECORDS_EACH = 1_000;
const BIG_RECORDS = QUICK ? 5_000 : 100_000;
const TARGETS_MS = { dashboard: 400, list: 150, keystroke: 80 };
const RUNS = QUICK
  ? { dashboard: 1, list: 1, keystroke: 1, cli: 1 }
  : { dashboard: 7, list: 9, keystroke: 15, cli: 9 };
/** The small configuration whose record list is measured: "Form 3", or the last with fewer. */
const SMALL = Math.min(3, CONFIGS - 1);

const FIELD_NAMES = [
  'Party Name',
  'City',
  'Amount',
  'Address',
  'Phone',
  'Item',
  'Quantity',
  'Rate',
  'Total',
  'Remarks',
];
const LABELS = FIELD_NAMES.map(labelFromName);
const VALUE_SQL = [
  `'P' || n || ' Traders'`,
  `'City ' || (n % 97)`,
  `CAST(n * 37 % 100000 AS TEXT)`,
  `'Plot ' || n || ' Main Road'`,
  `'98' || printf('%08d', n)`,
  `'Item ' || (n % 500)`,
  `CAST(n % 50 AS TEXT)`,
  `CAST(n % 900 + 100 AS TEXT)`,
  `CAST(n * 11 AS TEXT)`,
  `'Remark number ' || n`,
];

const configId = (i: number) => `BenchCfg${String(i).padStart(12, '0')}`;
const BIG_ID = 'BenchBigCfg000000001';
const BIG_NAME = 'BIG LEDGER';
const BIG_LABEL = QUICK ? '5,000' : '100,000';

let dbFile: string;
let page: Page;

const sqlText = (value: string) => `'${value.replace(/'/g, "''")}'`;
const createSql = (table: string, columns: ColumnMap) =>
  `CREATE TABLE ${table} (${Object.entries(columns)
    .map(([name, type]) => `${name} ${type}`)
    .join(', ')});`;

/** The whole company database as one script for the sqlite3 CLI. */
function databaseScript(): string {
  const lines = [
    'BEGIN;',
    createSql('PRINT_CONFIG', PRINT_CONFIG_COLUMNS),
    createSql('PRINT_CONFIG_COMPONENTS', PRINT_CONFIG_COMPONENTS_COLUMNS),
  ];
  const recordColumns = recordColumnMap(LABELS.map((label) => ({ label, type: 'text' })));
  const configs = [
    ...Array.from({ length: CONFIGS }, (_, i) => [configId(i), `Form ${i}`, RECORDS_EACH] as const),
    [BIG_ID, BIG_NAME, BIG_RECORDS] as const,
  ];
  for (const [id, name, records] of configs) {
    lines.push(
      `INSERT INTO PRINT_CONFIG (id, cid, configName, configType, w, h, bg, createOn, modifyOn, updateOn, isActive) VALUES (${sqlText(id)}, '', ${sqlText(name)}, 'Bench', 210, 290, '', 0, 0, 0, 'Y');`,
    );
    FIELD_NAMES.forEach((cname, k) => {
      lines.push(
        `INSERT INTO PRINT_CONFIG_COMPONENTS (id, cid, confId, type, cname, content, x, y, w, size, color, font, show, label, createOn, modifyOn) VALUES (${sqlText(`C${id.slice(-17)}${String(k).padStart(2, '0')}`)}, '', ${sqlText(id)}, 'text', ${sqlText(cname)}, ${sqlText(cname)}, ${40 + (k % 2) * 360}, ${40 + k * 30}, 120, 12, '#000000', 'Roboto', 'Y', ${sqlText(LABELS[k])}, 0, 0);`,
      );
    });
    lines.push(createSql(`tbl_${id}`, recordColumns));
    lines.push(
      `INSERT INTO tbl_${id} WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < ${records}) ` +
        `SELECT printf('R%019d', n), ${sqlText(DEMO_COMPANY)}, 0, ${VALUE_SQL.join(', ')} FROM c;`,
    );
  }
  lines.push('COMMIT;');
  return lines.join('\n');
}

function sqlite(script: string, ...args: string[]): string {
  return execFileSync('sqlite3', [...args, dbFile], {
    input: script,
    maxBuffer: 1 << 28,
  }).toString();
}

/** Median wall time in ms of the statements run together in the sqlite3 CLI (execution only). */
function cliMedianMs(statements: string[]): number {
  const script = ['.output /dev/null', '.timer on', ...statements].join('\n');
  const runs = Array.from({ length: RUNS.cli }, () => {
    const out = execFileSync('sqlite3', [dbFile], {
      input: script,
      stdio: ['pipe', 'pipe', 'pipe'],
    }).toString();
    return [...out.matchAll(/Run Time: real ([\d.]+)/g)].reduce(
      (sum, m) => sum + Number(m[1]) * 1000,
      0,
    );
  });
  return median(runs);
}

/**
 * In the page: resolves with the time from `start` until `done()` holds and the next frame has
 * been drawn: a task posted from that frame's animation callbacks runs once its style, layout and
 * paint are done.
 */
const untilDrawn = `
  (start, done) => new Promise((resolve) => {
    const afterFrame = () => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now() - start);
      channel.port2.postMessage(0);
    };
    const finish = () => requestAnimationFrame(afterFrame);
    if (done()) return finish();
    const watch = new MutationObserver(() => { if (done()) { watch.disconnect(); finish(); } });
    watch.observe(document.body, { subtree: true, childList: true, characterData: true });
  })`;

/** From the configuration list, back to the dashboard until every card shows its count. */
async function dashboardMs(cards: number): Promise<number> {
  // The address changes before the screen is drawn: the title bar's back button may come later.
  await page.getByRole('button', { name: 'back', exact: true }).waitFor();
  return page.evaluate(
    ([cards, untilDrawn]) => {
      const wait = eval(untilDrawn as string);
      const done = () => {
        const counts = document.querySelectorAll('[data-testid=config-card] h5');
        return counts.length === cards && [...counts].every((h) => h.textContent !== '');
      };
      const start = performance.now();
      (document.querySelector('button[aria-label=back]') as HTMLElement).click();
      return wait(start, done);
    },
    [cards, untilDrawn] as const,
  );
}

/**
 * In the page: what the grid shows: how many rows it lists (the rows of the whole list, drawn or
 * not: the grid draws those in and near its view), how many are drawn, and the first row's second
 * cell.
 */
const gridState = `
  () => {
    const rows = document.querySelectorAll('[role=row]');
    const table = document.querySelector('[role=table]');
    // A grid that draws every row lists what it draws.
    const count = table?.getAttribute('aria-rowcount');
    return {
      listed: count ? Number(count) - 1 : rows.length - 1,
      drawn: rows.length - 1,
      first: rows[1]?.querySelectorAll('[role=cell]')[1]?.textContent,
    };
  }`;

/** More rows than the benchmark's window shows at once. */
const ROWS_IN_SIGHT = 20;

/**
 * From the dashboard, the record list of one configuration: the time until it lists all its rows
 * and those in sight are drawn.
 */
async function listLoadMs(name: string, rows: number): Promise<number> {
  return page.evaluate(
    async ([name, rows, inSight, untilDrawn, gridState]) => {
      const wait = eval(untilDrawn as string);
      const grid = eval(gridState as string);
      const card = [...document.querySelectorAll('[data-testid=config-card]')].find((c) =>
        c.textContent?.includes(name as string),
      )!;
      const view = [...card.querySelectorAll('a')].find((a) => a.textContent === 'VIEW')!;
      const start = performance.now();
      view.click();
      return wait(start, () => {
        const { listed, drawn } = grid();
        return listed === rows && drawn >= Math.min(rows as number, inSight as number);
      });
    },
    [name, rows, ROWS_IN_SIGHT, untilDrawn, gridState] as const,
  );
}

/** The list scrolled from its top to its end, until the last rows are drawn. */
async function scrollToEndMs(rows: number): Promise<number> {
  return page.evaluate(
    ([rows, untilDrawn]) => {
      const wait = eval(untilDrawn as string);
      const box = document.querySelector('[role=table]')!.parentElement!;
      box.scrollTop = 0;
      return new Promise<number>((resolve) =>
        requestAnimationFrame(() => {
          const start = performance.now();
          box.scrollTop = box.scrollHeight;
          const lastRow = () =>
            document.querySelector(`[aria-rowindex="${rows + 1}"]`) ||
            document.querySelectorAll('[role=row]').length === rows + 1;
          resolve(wait(start, lastRow));
        }),
      );
    },
    [rows, untilDrawn] as const,
  );
}

/** What the grid must show for a search: the first row's party name and the number of rows. */
function expectedSearch(table: string, text: string) {
  const out = sqlite(
    `SELECT party_name FROM ${table} WHERE party_name LIKE '%${text}%' ORDER BY ${NEWEST_FIRST_BY_SCAN} LIMIT ${RECORD_LIMIT};`,
  );
  const names = out.split('\n').filter(Boolean);
  return { first: names[0], count: names.length };
}

async function awaitRows(expected: { first: string; count: number }) {
  await page.waitForFunction(
    ([expected, gridState]) => {
      const shown = eval(gridState as string)();
      return shown.listed === expected.count && shown.first === expected.first;
    },
    [expected, gridState] as const,
    { timeout: 30_000 },
  );
}

/** One keystroke in "Search" on the big table, from the key going down to the new rows drawn. */
async function keystrokeMs(prefix: string, key: string): Promise<number> {
  const search = page.getByLabel('Search', { exact: true });
  await search.fill(prefix);
  await awaitRows(expectedSearch(`tbl_${BIG_ID}`, prefix));
  const expected = expectedSearch(`tbl_${BIG_ID}`, prefix + key);
  await page.evaluate(
    ([expected, untilDrawn, gridState]) => {
      const wait = eval(untilDrawn as string);
      const grid = eval(gridState as string);
      const { first, count } = expected as { first: string; count: number };
      const done = () => {
        const shown = grid();
        return shown.listed === count && shown.first === first;
      };
      const state = window as unknown as { keystroke: Promise<number> };
      state.keystroke = new Promise((resolve) => {
        document.addEventListener('keydown', () => resolve(wait(performance.now(), done)), {
          once: true,
          capture: true,
        });
      });
    },
    [expected, untilDrawn, gridState] as const,
  );
  await search.press(key);
  return page.evaluate(() => (window as unknown as { keystroke: Promise<number> }).keystroke);
}

/** The company database, made with the sqlite3 CLI in the config home before the harness starts. */
function makeDatabase(configHome: string) {
  mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
  dbFile = join(configHome, 'com.tessaly.app', `${DEMO_COMPANY}.db`);
  const script = join(configHome, 'make.sql');
  writeFileSync(script, databaseScript());
  execFileSync('sqlite3', [dbFile, `.read ${script}`]);
}

const session = e2eSession({
  prepare: makeDatabase,
  viewport: { width: 1600, height: 900 },
  signIn: true,
  signInTimeout: 120_000,
});

beforeAll(() => {
  page = session.page;
});

function report(label: string, uiMs: number, cliMs: number, targetMs: number) {
  const verdict = uiMs < targetMs ? 'within target' : 'ABOVE TARGET';
  console.log(
    `${label.padEnd(72)} ${uiMs.toFixed(1).padStart(9)} ms ${cliMs.toFixed(2).padStart(9)} ms ${(uiMs / cliMs).toFixed(1).padStart(8)}x   < ${targetMs} ms  ${verdict}`,
  );
}

it('measures the record screens', async () => {
  const cards = CONFIGS + 1;
  const configRows = `SELECT * FROM PRINT_CONFIG;`;
  const counts = [...Array.from({ length: CONFIGS }, (_, i) => configId(i)), BIG_ID].map(
    (id) => `SELECT COUNT(*) AS total FROM tbl_${id};`,
  );
  const listQueries = (id: string) => [
    `SELECT * FROM PRINT_CONFIG WHERE id = '${id}';`,
    `SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = '${id}';`,
    `SELECT * FROM tbl_${id} ORDER BY ${NEWEST_FIRST} LIMIT ${RECORD_LIMIT};`,
  ];

  const dashboard: number[] = [];
  for (let i = 0; i < RUNS.dashboard; i++) {
    await page.getByRole('link', { name: 'CONFIGURE' }).click();
    await page.waitForURL('**/conf/list');
    dashboard.push(await dashboardMs(cards));
  }

  const lists: Record<string, number[]> = { small: [], big: [] };
  const scrolls: number[] = [];
  for (let i = 0; i < RUNS.list; i++) {
    for (const [kind, name] of [
      ['small', `FORM ${SMALL}`],
      ['big', BIG_NAME],
    ] as const) {
      lists[kind].push(await listLoadMs(name, RECORD_LIMIT));
      if (kind === 'small') scrolls.push(await scrollToEndMs(RECORD_LIMIT));
      await dashboardMs(cards);
    }
  }

  await listLoadMs(BIG_NAME, RECORD_LIMIT);
  const keystrokes: number[] = [];
  const searchQueries: string[][] = [];
  for (let i = 0; i < RUNS.keystroke; i++) {
    const digits = String(1234 + i * 5311).slice(0, 4);
    keystrokes.push(await keystrokeMs(`P${digits.slice(0, 3)}`, digits[3]));
    searchQueries.push([
      `SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = '${BIG_ID}';`,
      `SELECT * FROM tbl_${BIG_ID} WHERE party_name LIKE '%P${digits}%' ORDER BY ${NEWEST_FIRST_BY_SCAN} LIMIT ${RECORD_LIMIT};`,
    ]);
  }

  console.log(
    `\nrecord screens: ${CONFIGS} configurations x ${RECORDS_EACH} records + one of ${BIG_RECORDS}; medians`,
  );
  console.log(
    `${'case'.padEnd(72)} ${'interface'.padStart(12)} ${'sqlite3 CLI'.padStart(12)} ${'ratio'.padStart(9)}   target`,
  );
  report(
    `dashboard, open to all ${cards} counts shown`,
    median(dashboard),
    cliMedianMs([configRows, ...counts]),
    TARGETS_MS.dashboard,
  );
  const smallCli = cliMedianMs(listQueries(configId(SMALL)));
  const bigCli = cliMedianMs(listQueries(BIG_ID));
  const listed = `${RECORD_LIMIT} rows listed, those in sight drawn`;
  report(
    `record list first load, 1,000: ${listed}`,
    median(lists.small),
    smallCli,
    TARGETS_MS.list,
  );
  report(
    `record list first load, ${BIG_LABEL}: ${listed}`,
    median(lists.big),
    bigCli,
    TARGETS_MS.list,
  );
  console.log(
    `${`record list of ${RECORD_LIMIT} scrolled to its end, rows drawn`.padEnd(72)} ${median(scrolls).toFixed(1).padStart(9)} ms`,
  );
  report(
    `search keystroke to rows, ${BIG_LABEL} records`,
    median(keystrokes),
    median(searchQueries.map((q) => cliMedianMs(q))),
    TARGETS_MS.keystroke,
  );
});
