// Prints medians and bridge/direct ratios from a Google Benchmark JSON report.
import { labels, readMedians, sides, targets } from './medians.mjs';

const medians = readMedians(process.argv[2]);

let status = 'all within target';
console.log(
  'case                                            bridge µs   direct µs   ratio   target',
);
for (const [name, target] of Object.entries(targets)) {
  const measured = sides(medians, name);
  if (!measured) continue;
  const { bridge, direct } = measured;
  const ratio = bridge / direct;
  if (ratio > target) status = 'some ratios above target';
  console.log(
    `${labels[name].padEnd(46)} ${bridge.toFixed(1).padStart(10)} ${direct.toFixed(1).padStart(11)}` +
      ` ${ratio.toFixed(2).padStart(7)}   <= ${target}`,
  );
}
console.log(status);
