// Benchmark of printing from the record list: 300 records of a 10-field design printed as one
// batch (button to print request: the pages drawn, copied into the print frame with the page
// rules), beside the record screen's PRINT pressed 300 times (each a one-page print request).
// The print dialog itself is not part of it: the harness's chromium answers print() at once.
import { beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { e2eSession } from '../../tests/support/e2e-session';
import { settingsFor, type Harness } from '../../tests/support/services';
import {
  getPrintComponents,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
} from '@/designer/print-config';
import { recordColumnMap, recordTableName, RECORD_LIMIT } from '@/records/record-tables';
import { createTable, execBatch } from '@/storage/company-db';
import { WriteQuery } from '@/storage/write-query';
import { benchRuns, median } from '../bench-run';

const RUNS = benchRuns(5);
const RECORDS = RECORD_LIMIT;
const AIM_MS = 3000;
const FIELDS = Array.from({ length: 10 }, (_, i) => `Field ${i + 1}`);

// No stand-in: the design and its records are stored through the bridge.
const session = e2eSession({
  standin: false,
  settings: settingsFor('http://127.0.0.1:9'),
  viewport: { width: 1366, height: 768 },
  storeThroughBridge: true,
});
let harness: Harness;
let page: Page;
let configId: string;

/**
 * Records the time of each print request in the page: the print frame's print() (answered at
 * once, so no dialog opens in the run).
 */
const PRINT_REQUEST_PROBE = `
  window.__printRequests = [];
  const frameWindow = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow');
  Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
    configurable: true,
    get() {
      const view = frameWindow.get.call(this);
      if (view && !view.__probed) {
        view.__probed = true;
        view.print = () => window.__printRequests.push(performance.now());
      }
      return view;
    },
  });
`;

beforeAll(async () => {
  ({ harness, page } = session);
  const comps = FIELDS.map((cname, i) => ({
    ...newComponent(),
    cname,
    content: cname,
    x: 40 + (i % 2) * 360,
    y: 40 + Math.floor(i / 2) * 90,
    w: 300,
  }));
  const config = withPageId({ ...newPage(), configName: 'Batch Bench 10 Fields' });
  await savePrintConfig(config, comps);
  configId = config.id;
  const stored = await getPrintComponents(configId);
  const table = recordTableName(configId);
  await createTable(table, recordColumnMap(stored));
  const insert = new WriteQuery(table);
  await execBatch(
    Array.from({ length: RECORDS }, (_, n) =>
      insert.getIQuery({
        id: `BenchRecord${String(n).padStart(9, '0')}`,
        cid: '',
        ...Object.fromEntries(stored.map((c, i) => [c.label, `${c.cname} ${n} value ${i}`])),
      }),
    ),
  );
  await page.addInitScript(PRINT_REQUEST_PROBE);
});

async function batchRun(): Promise<number> {
  await page.goto(`${harness.url}/prnt/${configId}/list`);
  await page.getByRole('checkbox', { name: 'select all records shown' }).check();
  const button = page.getByRole('button', { name: `PRINT SELECTED (${RECORDS})` });
  await button.waitFor();
  const start = await page.evaluate(() => {
    (window as unknown as { __printRequests: number[] }).__printRequests = [];
    const now = performance.now();
    [...document.querySelectorAll('button')]
      .find((b) => b.textContent?.startsWith('PRINT SELECTED'))!
      .click();
    return now;
  });
  await page.waitForFunction(
    () => (window as unknown as { __printRequests: number[] }).__printRequests.length > 0,
    undefined,
    { timeout: 120_000 },
  );
  const [end] = await page.evaluate(
    () => (window as unknown as { __printRequests: number[] }).__printRequests,
  );
  return end - start;
}

async function singleRun(): Promise<number> {
  await page.goto(`${harness.url}/prnt/${configId}/BenchRecord000000000/save`);
  await page
    .getByTestId('page-text')
    .filter({ hasText: `${FIELDS[0]} 0 value 0` })
    .waitFor();
  await page
    .getByRole('button', { name: 'PRINT', exact: true })
    .and(page.locator(':enabled'))
    .waitFor();
  return page.evaluate((times) => {
    const print = [...document.querySelectorAll('button')].find((b) => b.textContent === 'PRINT')!;
    const start = performance.now();
    for (let i = 0; i < times; i++) print.click();
    return performance.now() - start;
  }, RECORDS);
}

it('prints 300 records as one batch beside one record 300 times', async () => {
  const batch: number[] = [];
  const single: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    batch.push(await batchRun());
    single.push(await singleRun());
  }
  const b = median(batch);
  const s = median(single);
  console.log(
    [
      `batch print, ${RECORDS} records of ${FIELDS.length} fields, button to print request (median of ${RUNS}):`,
      `  batch of ${RECORDS}:           ${b.toFixed(0)} ms  (aim ${AIM_MS} ms: ${b <= AIM_MS ? 'met' : 'missed'})`,
      `  one record x ${RECORDS}:       ${s.toFixed(0)} ms  (${(s / RECORDS).toFixed(1)} ms each)`,
      `  batch / single x ${RECORDS}:   ${(b / s).toFixed(2)}`,
      `  all runs, batch:  ${batch.map((v) => v.toFixed(0)).join(' ')}`,
      `  all runs, single: ${single.map((v) => v.toFixed(0)).join(' ')}`,
    ].join('\n'),
  );
});
