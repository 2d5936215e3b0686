// Prints medians and bridge/direct ratios from a Google Benchmark JSON report.
import { readFileSync } from 'node:fs';

const targets = { SelectById: 8, Insert: 8, Select300: 2 };
const labels = {
  SelectById: '(a) load + select one row by id',
  Insert: '(b) load + insert one row',
  Select300: '(c) select 300 rows x 10 text columns',
};

const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const medians = {};
for (const b of report.benchmarks) {
  if (b.aggregate_name !== 'median') continue;
  const [, name, side] = b.run_name.match(/^BM_(\w+)_(Bridge|Direct)$/) ?? [];
  if (!name) continue;
  medians[name] ??= {};
  medians[name][side] = b.real_time;  // microseconds
}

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
