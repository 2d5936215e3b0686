// The bridge benchmark's cases and the medians of a report in Google Benchmark's JSON form.
import { readFileSync } from 'node:fs';

export const targets = {
  SelectById: 8,
  SelectByIdKnown: 1.5,
  Insert: 8,
  Select300: 2,
  Select300Known: 1.5,
};
export const labels = {
  SelectById: '(a) load + select one row by id',
  SelectByIdKnown: '    (a) without the load, as the interface',
  Insert: '(b) load + insert one row',
  Select300: '(c) load + select 300 rows x 10 text columns',
  Select300Known: '    (c) without the load, as the interface',
};
/**
 * A case's bridge median and the direct one it is measured against (its own, or that of the case
 * it varies), in µs; null when the report lacks either.
 */
export function sides(medians, name) {
  const bridge = medians[name]?.Bridge;
  const direct = medians[name]?.Direct ?? medians[name.replace(/Known$/, '')]?.Direct;
  return bridge && direct ? { bridge, direct } : null;
}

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
