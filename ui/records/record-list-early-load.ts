// The record list's reads, startable by the link that opens the list: the host then answers them
// while the page draws the new screen, and the screen takes that answer instead of asking again.
// An early answer is taken once, by the list of the same configuration, within a second.
import { loadConfigurationBeside } from '@/records/load-configuration';
import { listRecords, type RecordRow } from '@/records/record-tables';

export type RecordListData = Awaited<ReturnType<typeof loadRecordListData>>;

/** Longer than any screen takes to open after its link was pressed. */
const EARLY_ANSWER_FRESH_MS = 1_000;

let early: { configId: string; at: number; answer: Promise<RecordListData> } | undefined;

/** The configuration, its components and the newest records. */
export function loadRecordListData(configId: string) {
  return loadConfigurationBeside(configId, () => listRecords(configId), [] as RecordRow[]);
}

/** Starts the list's reads now, for the screen about to open. */
export function startRecordListLoad(configId: string): void {
  const answer = loadRecordListData(configId);
  // A failure is the screen's to show; an answer never taken fails no one.
  answer.catch(() => undefined);
  early = { configId, at: performance.now(), answer };
}

/** The early answer for this configuration if there is a fresh one, else a new load. */
export function takeRecordListLoad(configId: string): Promise<RecordListData> {
  const started = early;
  early = undefined;
  const fresh = started && performance.now() - started.at < EARLY_ANSWER_FRESH_MS;
  return fresh && started.configId === configId ? started.answer : loadRecordListData(configId);
}
