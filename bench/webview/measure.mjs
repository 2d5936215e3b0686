// Runs the window's test build and the bare WebKitGTK program side by side, several times
// each, and prints medians and ratios: bridge round trips, start to first script, and memory.
// Run through bench/webview/run.sh, which provides the display.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const root = resolve(import.meta.dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(root, 'build/cmake');
const tessalyBin = join(buildDir, 'host/app/tessaly-automation');
const bareBin = join(buildDir, 'bench/webview/bare_webview');
// BENCH_QUICK=1: one run of each program, to show the benchmark still runs.
const runs = Number(process.env.BENCH_RUNS ?? (process.env.BENCH_QUICK === '1' ? 1 : 5));
// Per run: batches x calls per batch. The page's clock is coarse (about 1 ms), so each figure
// is a batch's time divided by its calls, and the run's figure is the median batch.
const batches = { empty: [20, 50], one: [15, 20], rows: [10, 10] };

// The same 300 rows in both programs: the bare one answers them as a prebuilt JSON text, the
// host selects them from SQLite.
const rowSource = `Array.from({ length: 300 }, (_, i) => ({
  id: 'row' + i, name: 'Customer name number ' + i,
  address: 'Street of the benchmark, building ' + i + ', flat 12, 40210 Some City',
  phone: '+40 721 000 ' + (1000 + i), amount: 1000 + i * 7,
  note: 'a note of some length for row ' + i + ' of the list', updateOn: 0 }))`;

const bareCalls = `
  const post = (m) => window.webkit.messageHandlers.bench.postMessage(m);
  const calls = {
    empty: () => post('empty').then(JSON.parse),
    rows: () => post('rows').then(JSON.parse),
    close: () => post('close'),
  };`;

const tessalyCalls = `
  // The interface's bundle reads window.__TESSALY__ as it starts: note when that first happens.
  // The script API may be put in place before or after this script runs.
  let api = window.__TESSALY__;
  let interfaceStart;
  Object.defineProperty(window, '__TESSALY__', {
    configurable: true,
    get() { if (interfaceStart === undefined && api) interfaceStart = Date.now(); return api; },
    set(value) { api = value; },
  });
  // The sign-in screen is drawn once its password field is in the document and painted.
  let signinDrawn;
  const signinShown = new Promise((shown) => {
    new MutationObserver((changes, observer) => {
      if (!document.querySelector('input[type="password"]')) return;
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => shown((signinDrawn = Date.now()))));
    }).observe(document, { childList: true, subtree: true });
  });
  const waitForSignin = () => Promise.race([signinShown, new Promise((r) => setTimeout(r, 10000))]);
  const db = 'sqlite:bench.db';
  const load = () => api.invoke('plugin:sql|load', { db });
  const calls = {
    async setup() {
      await load();
      await api.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE IF NOT EXISTS bench (id TEXT, name TEXT, address TEXT, phone TEXT, amount INTEGER, note TEXT, updateOn INTEGER)', values: [] });
      await api.invoke('plugin:sql|execute', { db, query: 'DELETE FROM bench', values: [] });
      const rows = ${rowSource};
      await api.invoke('plugin:sql|batch', { db, statements: rows.map((r) => ({
        query: 'INSERT INTO bench VALUES (?, ?, ?, ?, ?, ?, ?)',
        values: [r.id, r.name, r.address, r.phone, r.amount, r.note, r.updateOn] })) });
    },
    empty: () => api.invoke('greet', { name: 'bench' }),
    one: () => load().then(() => api.invoke('plugin:sql|select', { db, query: 'SELECT * FROM bench WHERE id = ?', values: ['row1'] })),
    rows: () => load().then(() => api.invoke('plugin:sql|select', { db, query: 'SELECT * FROM bench ORDER BY rowid', values: [] })),
    // The interface keeps the answer of a load and sends each statement alone.
    oneKnown: () => api.invoke('plugin:sql|select', { db, query: 'SELECT * FROM bench WHERE id = ?', values: ['row1'] }),
    rowsKnown: () => api.invoke('plugin:sql|select', { db, query: 'SELECT * FROM bench ORDER BY rowid', values: [] }),
    close: () => api.invoke('plugin:window|close', { label: 'main' }),
  };`;

function pageScript(calls) {
  return `(() => {
  const firstScript = Date.now();
  const report = (what, data) => console.log('BENCH ' + JSON.stringify({ what, ...data }));
  ${calls}
  async function median(fn, [count, size]) {
    for (let i = 0; i < 20; i++) await fn();
    const samples = [];
    for (let b = 0; b < count; b++) {
      const t = performance.now();
      for (let i = 0; i < size; i++) await fn();
      samples.push((performance.now() - t) / size);
    }
    samples.sort((a, b) => a - b);
    return samples[samples.length >> 1];
  }
  window.addEventListener('load', () => setTimeout(async () => {
    if (typeof waitForSignin === 'function') await waitForSignin();
    // Where the time goes: the navigation's start, and the document's scripts run (a module
    // script, the interface's bundle, has run when DOMContentLoaded comes).
    const timing = performance.timing;
    report('loaded', {
      firstScript,
      navigation: timing.navigationStart,
      contentLoaded: timing.domContentLoadedEventStart,
      interfaceStart: typeof interfaceStart === 'undefined' ? undefined : interfaceStart,
      signinDrawn: typeof signinDrawn === 'undefined' ? undefined : signinDrawn,
    });
    await new Promise((r) => setTimeout(r, 3000)); // memory is measured meanwhile
    try {
      if (calls.setup) await calls.setup();
      const result = { empty: await median(calls.empty, ${JSON.stringify(batches.empty)}) };
      if (calls.one) result.one = await median(calls.one, ${JSON.stringify(batches.one)});
      const rows = await calls.rows();
      result.rowsBytes = JSON.stringify(rows).length;
      result.rows = await median(calls.rows, ${JSON.stringify(batches.rows)});
      if (calls.oneKnown) result.oneKnown = await median(calls.oneKnown, ${JSON.stringify(batches.one)});
      if (calls.rowsKnown) result.rowsKnown = await median(calls.rowsKnown, ${JSON.stringify(batches.rows)});
      report('result', result);
    } catch (error) {
      report('error', { message: String(error && error.message) });
    }
    calls.close();
  }, 500));
})();`;
}

/** Proportional set size of the descendants of a process, in MB. */
function pssOfDescendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(Number(entry), ppid);
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [child, parent] of parents) {
      if (tree.has(parent) && !tree.has(child)) {
        tree.add(child);
        grew = true;
      }
    }
  }
  tree.delete(pid);
  let kb = 0;
  for (const p of tree) {
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      if (process.env.BENCH_DEBUG) {
        process.stderr.write(
          `  ${readFileSync(`/proc/${p}/comm`, 'utf8').trim()}: ${(pss / 1024).toFixed(1)} MB\n`,
        );
      }
      kb += pss;
    } catch {
      // no access or gone
    }
  }
  return { mb: kb / 1024, processes: tree.size };
}

function runOnce(name, binary, extraEnv) {
  return new Promise((done, fail) => {
    const home = mkdtempSync(join(tmpdir(), `bench-${name}-`));
    const env = {
      ...process.env,
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
      BENCH_PROFILE: join(home, 'bare-profile'),
      ...extraEnv,
    };
    const started = Date.now();
    // The web process writes the page's console to standard output, line by line only on a
    // terminal: script(1) gives the program one. Its own process is left out of the memory.
    const child = spawn('script', ['-qfec', binary, '/dev/null'], {
      env,
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const out = { name };
    const timer = setTimeout(() => child.kill('SIGKILL'), 120_000);
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (process.env.BENCH_DEBUG) process.stderr.write(`${name}: ${line}\n`);
      const at = line.indexOf('CONSOLE LOG BENCH ');
      if (at < 0) return;
      const message = JSON.parse(line.slice(at + 'CONSOLE LOG BENCH '.length));
      if (message.what === 'loaded') {
        out.start = message.firstScript - started;
        for (const mark of ['navigation', 'contentLoaded', 'interfaceStart', 'signinDrawn']) {
          if (message[mark]) out[mark] = message[mark] - started;
        }
        setTimeout(() => (out.pss = pssOfDescendants(child.pid)), 2000);
      } else if (message.what === 'result') {
        Object.assign(out, message);
      } else if (message.what === 'error') {
        out.error = message.message;
      }
    });
    child.once('close', (code) => {
      clearTimeout(timer);
      rmSync(home, { recursive: true, force: true });
      if (out.error || out.empty === undefined)
        fail(new Error(`${name}: ${out.error ?? `ended (${code}) without a result`}`));
      else done(out);
    });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const bare = [];
const ours = [];
for (let i = 0; i < runs; i++) {
  bare.push(await runOnce('bare', bareBin, { BENCH_SCRIPT: pageScript(bareCalls) }));
  ours.push(
    await runOnce('tessaly', tessalyBin, { TESSALY_TEST_SCRIPT: pageScript(tessalyCalls) }),
  );
  process.stderr.write(`run ${i + 1}/${runs} done\n`);
}

const m = (list, pick) => median(list.map(pick));
const figures = {
  bareEmpty: m(bare, (r) => r.empty),
  bareRows: m(bare, (r) => r.rows),
  bareStart: m(bare, (r) => r.start),
  barePss: m(bare, (r) => r.pss.mb),
  greet: m(ours, (r) => r.empty),
  one: m(ours, (r) => r.one),
  rows: m(ours, (r) => r.rows),
  oneKnown: m(ours, (r) => r.oneKnown),
  rowsKnown: m(ours, (r) => r.rowsKnown),
  start: m(ours, (r) => r.start),
  interfaceStart: m(ours, (r) => r.interfaceStart ?? NaN),
  signinDrawn: m(ours, (r) => r.signinDrawn ?? NaN),
  pss: m(ours, (r) => r.pss.mb),
};
const marks = (list) => {
  const at = (mark) => m(list, (r) => r[mark] ?? NaN);
  return {
    navigation: at('navigation'),
    start: at('start'),
    contentLoaded: at('contentLoaded'),
    interfaceStart: at('interfaceStart'),
    signinDrawn: at('signinDrawn'),
  };
};
const bytes = { bare: bare[0].rowsBytes, ours: ours[0].rowsBytes };
const row = (label, value, unit, base, target) => {
  const ratio = value / base;
  const verdict = ratio <= target ? 'within' : 'OVER';
  return `${label.padEnd(46)} ${value.toFixed(3).padStart(9)} ${unit.padEnd(3)} ${ratio.toFixed(2).padStart(5)}x  (target <= ${target}x: ${verdict})`;
};
const calls = (k) => batches[k][0] * batches[k][1];
console.log(
  `webview benchmark: medians of ${runs} runs per program (${calls('empty')}/${calls('one')}/${calls('rows')} calls per run)`,
);
console.log(
  `bare WebKitGTK program: empty round trip ${figures.bareEmpty.toFixed(3)} ms, ${bytes.bare}-byte round trip ${figures.bareRows.toFixed(3)} ms, start to first script ${figures.bareStart.toFixed(0)} ms, PSS ${figures.barePss.toFixed(1)} MB`,
);
console.log(row('(a) greet round trip vs bare empty', figures.greet, 'ms', figures.bareEmpty, 1.2));
console.log(row('(b) sql load + select 1 row vs (a)', figures.one, 'ms', figures.greet, 2.5));
console.log(
  row(
    `(c) load + select 300 rows (${bytes.ours} B) vs bare`,
    figures.rows,
    'ms',
    figures.bareRows,
    1.3,
  ),
);
console.log(
  row('    select 1 row, load known (as the interface)', figures.oneKnown, 'ms', figures.greet, 2),
);
console.log(
  row('    select 300 rows, load known, vs bare', figures.rowsKnown, 'ms', figures.bareRows, 1.2),
);
console.log(
  row('(d) start to first page script vs bare', figures.start, 'ms', figures.bareStart, 1.15),
);
console.log(
  row(
    "    start to the interface's first script vs bare",
    figures.interfaceStart,
    'ms',
    figures.bareStart,
    1.15,
  ),
);
console.log(
  `    start to the sign-in screen drawn: ${figures.signinDrawn.toFixed(0)} ms (${(figures.signinDrawn / figures.bareStart).toFixed(2)}x the bare program's start to first script)`,
);
const ms = (value) => (Number.isNaN(value) ? 'n/a' : `${value.toFixed(0)} ms`);
const timeline = (name, list) => {
  const t = marks(list);
  const parts = [
    `navigation ${ms(t.navigation)}`,
    `first page script ${ms(t.start)}`,
    ...(name === 'tessaly'
      ? [
          `bundle run (DOMContentLoaded) ${ms(t.contentLoaded)}`,
          `interface's first script ${ms(t.interfaceStart)}`,
          `sign-in drawn ${ms(t.signinDrawn)}`,
        ]
      : [`DOMContentLoaded ${ms(t.contentLoaded)}`]),
  ];
  return `    ${name.padEnd(8)} from start: ${parts.join(', ')}`;
};
console.log('    where the start-up time goes (medians):');
console.log(timeline('bare', bare));
console.log(timeline('tessaly', ours));
console.log(
  row(
    `(e) PSS host + web view vs bare (${ours[0].pss.processes} vs ${bare[0].pss.processes} proc.)`,
    figures.pss,
    'MB',
    figures.barePss,
    1.3,
  ),
);
