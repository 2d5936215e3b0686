// Prints medians and bridge/direct ratios from a Google Benchmark JSON report.
import { labels, readMedians, targets } from './medians.mjs';

const medians = readMedians(process.argv[2]);

let status = 'all within target';
console.log('case                                      bridge µs   direct µs   ratio   target');
for (const [name, target] of Object.entries(targets)) {
  const m = medians[name];
  if (!m?.Bridge || !m?.Direct) continue;
  const ratio = m.Bridge / m.Direct;
  if (ratio > target) status = 'some ratios above target';
  console.log(
    `${labels[name].padEnd(40)} ${m.Bridge.toFixed(1).padStart(10)} ${m.Direct.toFixed(1).padStart(11)}` +
      ` ${ratio.toFixed(2).padStart(7)}   <= ${target}`,
  );
}
console.log(status);
