// What every benchmark run in vitest shares: its quick mode (BENCH_QUICK=1, small sizes and one
// run, so that bench/quick.sh shows it still runs) and the median of its figures.

export const QUICK = process.env.BENCH_QUICK === '1';

/** How many runs to measure: BENCH_RUNS, else one in quick mode and `full` otherwise. */
export function benchRuns(full: number): number {
  return Number(process.env.BENCH_RUNS ?? (QUICK ? 1 : full));
}

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}
