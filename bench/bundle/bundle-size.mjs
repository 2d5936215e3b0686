// Prints the production bundle's raw and Brotli (quality 11) sizes, file by file, and the first
// load (the document's script and every script it imports statically, before any screen's chunk
// is fetched) against the budget.
// Usage: node bench/bundle/bundle-size.mjs [dist folder]   (default build/ui-dist)
// Exit status 1 when a figure is over budget or there is no bundle.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const BUDGET = { raw: 400_000, brotli: 120_000 };

const dist = resolve(process.argv[2] ?? 'build/ui-dist');

function filesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

const brotliSize = (bytes) =>
  brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;

let files;
try {
  files = filesUnder(dist);
} catch {
  console.error(`No bundle in ${dist}: build the interface first (npx vite build).`);
  process.exit(1);
}

const rows = files.map((path) => {
  const bytes = readFileSync(path);
  return { file: relative(dist, path), raw: bytes.length, brotli: brotliSize(bytes) };
});
const sizeOf = new Map(rows.map((row) => [row.file, row]));

/** The document's module script and, transitively, what it imports statically. */
function firstLoad() {
  const html = readFileSync(join(dist, 'index.html'), 'utf8');
  const entry = /<script[^>]*type="module"[^>]*src="\/([^"]+)"/.exec(html)?.[1];
  const seen = new Set();
  const visit = (file) => {
    if (!file || seen.has(file) || !sizeOf.has(file)) return;
    seen.add(file);
    const code = readFileSync(join(dist, file), 'utf8');
    // Static imports only: `import ... from "./x.js"` and `import "./x.js"`, never `import(...)`.
    for (const [, imported] of code.matchAll(
      /\bimport\s*(?:[\w$*{}\s,]+from\s*)?["'](\.{1,2}\/[^"']+)["']/g,
    )) {
      visit(relative(dist, resolve(dist, dirname(file), imported)));
    }
  };
  visit(entry);
  return [...seen];
}

const scripts = rows.filter((row) => row.file.endsWith('.js'));
const first = firstLoad();
if (first.length === 0) {
  console.error(`No module script named by ${dist}/index.html.`);
  process.exit(1);
}

const pad = (text, width) => String(text).padStart(width);
console.log(`${'file'.padEnd(44)} ${pad('raw', 10)} ${pad('brotli-q11', 10)}  loaded`);
for (const row of rows) {
  const when = first.includes(row.file) ? 'first' : row.file.endsWith('.js') ? 'on demand' : '';
  console.log(`${row.file.padEnd(44)} ${pad(row.raw, 10)} ${pad(row.brotli, 10)}  ${when}`);
}

const total = (files, key) => files.reduce((sum, file) => sum + sizeOf.get(file)[key], 0);
const firstRaw = total(first, 'raw');
const firstBrotli = total(first, 'brotli');
const allScripts = scripts.map((row) => row.file);
const verdict = (size, budget) =>
  `${size} of ${budget} bytes (${((100 * size) / budget).toFixed(1)}%) ${size <= budget ? 'ok' : 'OVER BUDGET'}`;
console.log('');
console.log(
  `scripts: ${allScripts.length}, ${total(allScripts, 'raw')} bytes raw, ${total(allScripts, 'brotli')} Brotli`,
);
console.log(
  `first load (${first.length} script${first.length === 1 ? '' : 's'}) raw:    ${verdict(firstRaw, BUDGET.raw)}`,
);
console.log(
  `first load (${first.length} script${first.length === 1 ? '' : 's'}) brotli: ${verdict(firstBrotli, BUDGET.brotli)}`,
);
// In quick mode the sizes are shown, not held against the budget.
const withinBudget = firstRaw <= BUDGET.raw && firstBrotli <= BUDGET.brotli;
process.exit(withinBudget || process.env.BENCH_QUICK === '1' ? 0 : 1);
