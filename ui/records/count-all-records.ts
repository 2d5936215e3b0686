// The record counts of the dashboard: one configuration after the other, each count waiting for
// the one before, answered together once the last is known.
import { countRecords } from '@/records/record-tables';

export async function countAllRecords(configIds: readonly string[]): Promise<number[]> {
  const counts: number[] = [];
  for (const id of configIds) counts.push(await countRecords(id));
  return counts;
}
