// Prints the production bundle's raw and Brotli (quality 11) sizes against the budget.
// Usage: node bench/bundle/bundle-size.mjs [dist folder]   (default build/ui-dist)
// Exit status 1 when a figure is over budget or there is no bundle.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const BUDGET = { raw: 914_000, brotli: 233_000 };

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
const scripts = rows.filter((row) => row.file.endsWith('.js'));
if (scripts.length !== 1) {
  console.error(`Expected exactly one script in ${dist}/assets, found ${scripts.length}.`);
  process.exit(1);
}

const pad = (text, width) => String(text).padStart(width);
console.log(`${'file'.padEnd(36)} ${pad('raw', 10)} ${pad('brotli-q11', 10)}`);
for (const row of rows) console.log(`${row.file.padEnd(36)} ${pad(row.raw, 10)} ${pad(row.brotli, 10)}`);

const [script] = scripts;
const verdict = (size, budget) => `${size} of ${budget} bytes (${((100 * size) / budget).toFixed(1)}%) ${size <= budget ? 'ok' : 'OVER BUDGET'}`;
console.log('');
console.log(`script raw:    ${verdict(script.raw, BUDGET.raw)}`);
console.log(`script brotli: ${verdict(script.brotli, BUDGET.brotli)}`);
process.exit(script.raw <= BUDGET.raw && script.brotli <= BUDGET.brotli ? 0 : 1);
