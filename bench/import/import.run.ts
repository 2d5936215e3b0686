// See run.sh. The interface's import code runs in node against the harness's real bridge; each
// run imports into a design of its own, and the CLI into a fresh database file each run.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { installMemoryLocalStorage } from '../../tests/integration/cloud-env';
import {
  installHarnessBridge,
  queueDialogAnswers,
  settingsFor,
  startHarness,
  type Harness,
} from '../../tests/support/services';
import { createBaseTables } from '@/storage/base-schema';
import {
  getPrintComponents,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
} from '@/designer/print-config';
import { countRecords } from '@/records/record-tables';
import { importTargets, importedRecords, matchColumns } from '@/records/import/column-matching';
import { openTableFile } from '@/records/import/open-table-file';
import { storeImportedRecords } from '@/records/import/store-records';
import { QUICK, benchRuns, median } from '../bench-run';

const RUNS = benchRuns(5);
const ROWS = QUICK ? 1_000 : 10_000;
const FIELDS = [
  'Party Name',
  'Phone',
  'Amount',
  'Invoice No',
  'Address',
  'City',
  'PIN',
  'GSTIN',
  'Date',
  'Notes',
];

let harness: Harness;
let folder: string;
let csvPath: string;

function cell(text: string): string {
  return /[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

function csvText(): string {
  const lines = [FIELDS.join(',')];
  for (let i = 1; i <= ROWS; i++) {
    lines.push(
      [
        `रमेश कुमार ${i}`,
        `+91 98${String(i).padStart(8, '0')}`,
        `₹${(i * 37) % 100000}.00`,
        `INV/2026/${String(i).padStart(5, '0')}`,
        `Plot ${i}, MG Road`,
        'Pune',
        '411001',
        `27AAAPL${String(i).padStart(4, '0')}C1Z5`,
        '2026-04-01',
        i % 7 === 0 ? 'SELECT "urgent"' : '',
      ]
        .map(cell)
        .join(','),
    );
  }
  return lines.join('\r\n') + '\r\n';
}

beforeAll(async () => {
  harness = await startHarness();
  installMemoryLocalStorage();
  installHarnessBridge(harness, settingsFor('http://127.0.0.1:9', { defaultCompanyId: 'Bench01' }));
  await createBaseTables();
  folder = mkdtempSync(join(tmpdir(), 'tessaly-import-bench-'));
  csvPath = join(folder, 'parties.csv');
  writeFileSync(csvPath, csvText());
});

afterAll(async () => {
  await harness?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function importOnce() {
  const page = withPageId({ ...newPage(), configName: 'Bench import' });
  await savePrintConfig(
    page,
    FIELDS.map((cname) => ({ ...newComponent(), cname, content: cname })),
  );
  const comps = await getPrintComponents(page.id);
  await queueDialogAnswers(harness, [csvPath]);
  let start = performance.now();
  const file = await openTableFile();
  if (!file) throw new Error('no file chosen');
  const read = performance.now() - start;
  start = performance.now();
  const targets = importTargets(comps);
  const choice = matchColumns(file.table.header, targets);
  const records = importedRecords(file.table.rows, file.table.header, targets, choice);
  const match = performance.now() - start;
  start = performance.now();
  await storeImportedRecords(page.id, comps, records);
  const store = performance.now() - start;
  if ((await countRecords(page.id)) !== ROWS) throw new Error('not every row was stored');
  return { read, match, store };
}

function cliOnce(run: number): number {
  const db = join(folder, `cli-${run}.db`);
  const columns = FIELDS.map((name) => `"${name}" TEXT`).join(', ');
  execFileSync('sqlite3', [db, `CREATE TABLE t (${columns});`]);
  const start = performance.now();
  execFileSync('sqlite3', [db, `.import --csv --skip 1 '${csvPath}' t`]);
  return performance.now() - start;
}

it('imports a CSV file', async () => {
  const ours: { read: number; match: number; store: number }[] = [];
  const cli: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    ours.push(await importOnce());
    cli.push(cliOnce(run));
  }
  const read = median(ours.map((o) => o.read));
  const match = median(ours.map((o) => o.match));
  const store = median(ours.map((o) => o.store));
  const total = median(ours.map((o) => o.read + o.match + o.store));
  const theirs = median(cli);
  console.log(`${ROWS} rows x ${FIELDS.length} fields, ${RUNS} runs each`);
  console.log(`read (dialog, bridge, decode, parse): median ${read.toFixed(1)} ms`);
  console.log(`match (columns to components):        median ${match.toFixed(1)} ms`);
  console.log(`store (one batch through the bridge): median ${store.toFixed(1)} ms`);
  console.log(`import in all:                        median ${total.toFixed(1)} ms`);
  console.log(`sqlite3 .import --csv:                median ${theirs.toFixed(1)} ms`);
  console.log(`ratio import / sqlite3: ${(total / theirs).toFixed(2)}`);
});
