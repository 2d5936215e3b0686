// See run.sh. The company database is made with the sqlite3 CLI in a fresh config folder, then
// backed up RUNS times each way; the bridge's time includes its HTTP round trip.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

// BENCH_QUICK=1: small sizes and one run each way, to show the benchmark still runs.
const QUICK = process.env.BENCH_QUICK === '1';
const CONFIGS = Number(process.env.BENCH_CONFIGS ?? (QUICK ? 5 : 200));
const RECORDS = 1_000;
const BIG = QUICK ? 5_000 : 100_000;
const RUNS = Number(process.env.BENCH_RUNS ?? (QUICK ? 1 : 5));
const buildDir = process.env.TESSALY_BUILD_DIR ?? 'build/cmake';
const home = mkdtempSync(join(tmpdir(), 'tessaly-backup-bench-'));
const folder = join(home, 'com.tessaly.app');
const out = join(home, 'out');
mkdirSync(folder, { recursive: true });
mkdirSync(out);
const DB_FILE = join(folder, 'BenchCompany01.db');
const DB = 'sqlite:BenchCompany01.db';

function records(table, count) {
  return (
    `CREATE TABLE "${table}" (id TEXT PRIMARY KEY, cid TEXT, updateOn INTEGER, party_name TEXT, address TEXT, amount TEXT, invoice_no TEXT);\n` +
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count}) ` +
    `INSERT INTO "${table}" SELECT printf('R%019d', i), '', 0, 'रमेश कुमार ' || i, 'Plot ' || i || ', MG Road, Pune 411001', '₹ ' || (i * 37 % 100000), 'INV/2026/' || i FROM n;\n`
  );
}

function makeDatabase() {
  let script =
    'PRAGMA journal_mode=WAL;\nBEGIN;\nCREATE TABLE PRINT_CONFIG (id TEXT PRIMARY KEY, configName TEXT);\n';
  for (let c = 0; c <= CONFIGS; c++) {
    const id = `Cfg${String(c).padStart(17, '0')}`;
    script += `INSERT INTO PRINT_CONFIG VALUES ('${id}', 'Design ${c}');\n`;
    script += records(`tbl_${id}`, c === CONFIGS ? BIG : RECORDS);
  }
  script += 'COMMIT;\n';
  execFileSync('sqlite3', [DB_FILE], { input: script });
}

function startHarness() {
  const child = spawn(join(buildDir, 'host/harness/tessaly-harness'), ['--port', '0'], {
    env: { ...process.env, XDG_CONFIG_HOME: home },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', (line) =>
      resolve({ child, ...JSON.parse(line) }),
    );
    child.once('exit', (code) => reject(new Error(`tessaly-harness ended with ${code}`)));
  });
}

async function call(harness, operation, args) {
  const res = await fetch(`${harness.url}/__tessaly/invoke`, {
    method: 'POST',
    headers: { 'X-Tessaly-Token': harness.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ operation, args }),
  });
  const answer = await res.json();
  if (!answer.ok) throw new Error(answer.message);
  return answer.value;
}

async function choose(harness, path) {
  await fetch(`${harness.url}/__tessaly/dialog-answers`, {
    method: 'POST',
    headers: { 'X-Tessaly-Token': harness.token, 'Content-Type': 'application/json' },
    body: JSON.stringify([path]),
  });
  await call(harness, 'plugin:dialog|save', { title: 'bench' });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  makeDatabase();
  const size = statSync(DB_FILE).size;
  const harness = await startHarness();
  try {
    await call(harness, 'plugin:sql|load', { db: DB }); // the bridge holds the file open, as in use
    const bridge = [];
    const cli = [];
    for (let run = 0; run < RUNS; run++) {
      const target = join(out, `bridge-${run}.db`);
      await choose(harness, target);
      let start = performance.now();
      await call(harness, 'plugin:company_files|backup', { db: DB, path: target });
      bridge.push(performance.now() - start);

      start = performance.now();
      execFileSync('sqlite3', [DB_FILE, `.backup '${join(out, `cli-${run}.db`)}'`]);
      cli.push(performance.now() - start);
    }
    const ours = median(bridge);
    const theirs = median(cli);
    console.log(
      `database: ${CONFIGS} designs x ${RECORDS} records + one of ${BIG}, ${(size / 1048576).toFixed(1)} MiB; ${RUNS} runs each`,
    );
    console.log(`bridge backup (company_files|backup): median ${ours.toFixed(1)} ms`);
    console.log(`sqlite3 .backup:                      median ${theirs.toFixed(1)} ms`);
    console.log(`ratio bridge / sqlite3: ${(ours / theirs).toFixed(2)}`);
  } finally {
    harness.child.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  }
}

await main();
