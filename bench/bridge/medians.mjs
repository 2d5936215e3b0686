// The bridge benchmark's cases and the medians of a report in Google Benchmark's JSON form.
import { readFileSync } from 'node:fs';

export const targets = { SelectById: 8, Insert: 8, Select300: 2 };
export const labels = {
  SelectById: '(a) load + select one row by id',
  Insert: '(b) load + insert one row',
  Select300: '(c) select 300 rows x 10 text columns',
};

/** { case: { Bridge: µs, Direct: µs } } from the report's median aggregates. */
export function readMedians(file) {
  const report = JSON.parse(readFileSync(file, 'utf8'));
  const medians = {};
  for (const b of report.benchmarks) {
    if (b.aggregate_name !== 'median') continue;
    const [, name, side] = b.run_name.match(/^BM_(\w+)_(Bridge|Direct)$/) ?? [];
    if (!name) continue;
    medians[name] ??= {};
    medians[name][side] = b.real_time; // microseconds
  }
  return medians;
}
