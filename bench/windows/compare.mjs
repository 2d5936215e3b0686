// Prints the Windows program's sizes beside the Linux one's, and the bridge benchmark's medians
// and bridge/direct ratios under Wine beside the Linux run's.
//   node bench/windows/compare.mjs LINUX_BINARY EXE SETUP LINUX_REPORT WINE_REPORT
import { statSync } from 'node:fs';
import { basename } from 'node:path';
import { labels, readMedians, sides, targets } from '../bridge/medians.mjs';

const [linuxBinary, exe, setup, linuxReport, wineReport] = process.argv.slice(2);

const linuxBytes = statSync(linuxBinary).size;
console.log('file                          bytes        MiB   x Linux tessaly');
for (const [name, file] of [
  ['tessaly (Linux)', linuxBinary],
  [basename(exe), exe],
  [basename(setup), setup],
]) {
  const bytes = statSync(file).size;
  console.log(
    `${name.padEnd(26)} ${String(bytes).padStart(10)} ${(bytes / 2 ** 20).toFixed(2).padStart(9)}` +
      ` ${(bytes / linuxBytes).toFixed(2).padStart(14)}`,
  );
}

const linux = readMedians(linuxReport);
const wine = readMedians(wineReport);
console.log('');
console.log(
  'bridge benchmark, medians in µs                 Linux: bridge   direct  ratio' +
    '   Wine: bridge   direct  ratio   target',
);
const cell = (value, width) => value.toFixed(1).padStart(width);
for (const [name, target] of Object.entries(targets)) {
  const l = sides(linux, name);
  const w = sides(wine, name);
  if (!l || !w) {
    console.log(`${labels[name].padEnd(46)} (missing from a report)`);
    continue;
  }
  console.log(
    `${labels[name].padEnd(46)} ${cell(l.bridge, 15)} ${cell(l.direct, 8)} ${(l.bridge / l.direct).toFixed(2).padStart(6)}` +
      ` ${cell(w.bridge, 14)} ${cell(w.direct, 8)} ${(w.bridge / w.direct).toFixed(2).padStart(6)}   <= ${target}`,
  );
}
