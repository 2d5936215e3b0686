import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newComponent, newPage } from '@/designer/print-config';
import { startRecordListLoad, takeRecordListLoad } from '@/records/record-list-early-load';

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  getPrintConfig: vi.fn(),
  getPrintComponents: vi.fn(),
}));
vi.mock('@/records/record-tables', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/record-tables')>()),
  listRecords: vi.fn(),
}));

const config = vi.mocked(await import('@/designer/print-config'));
const tables = vi.mocked(await import('@/records/record-tables'));

const FIRST = 'Cfg00000000000000001';
const SECOND = 'Cfg00000000000000002';
let now = 0;

beforeEach(() => {
  now = 10_000;
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  config.getPrintConfig.mockImplementation(async (id) => ({ ...newPage(), id, configName: id }));
  config.getPrintComponents.mockResolvedValue([newComponent()]);
});

afterEach(() => {
  takeRecordListLoad(FIRST).catch(() => undefined);
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

const firstRowOf = async (answer: ReturnType<typeof takeRecordListLoad>) => {
  const loaded = await answer;
  return loaded.kind === 'ready' ? loaded.beside[0]?.id : loaded.kind;
};

describe('the record list read early', () => {
  it('is taken once, by the list of its own configuration, while fresh', async () => {
    const cases: [string, () => void, string, string[]][] = [
      ['same list at once', () => undefined, FIRST, ['read 1', 'read 2']],
      ['same list, 0.9 s later', () => (now += 900), FIRST, ['read 1', 'read 2']],
      ['same list, 1 s later: stale', () => (now += 1_000), FIRST, ['read 2', 'read 3']],
      ['another list', () => undefined, SECOND, ['read 2', 'read 3']],
    ];
    for (const [what, wait, opened, expected] of cases) {
      // Each read answers its number, so the test sees which read a screen was given.
      let reads = 0;
      tables.listRecords.mockImplementation(async () => [
        { id: `read ${(reads += 1)}`, cid: 'c', updateOn: 0 },
      ]);
      startRecordListLoad(FIRST);
      wait();
      const taken = await firstRowOf(takeRecordListLoad(opened));
      const again = await firstRowOf(takeRecordListLoad(opened));
      expect([taken, again], what).toEqual(expected);
    }
  });

  it('hands a failed early read to the screen that takes it, and fails no one otherwise', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    tables.listRecords.mockRejectedValue(new Error('no table'));
    config.getPrintConfig.mockRejectedValueOnce(new Error('database is locked'));
    startRecordListLoad(FIRST);
    await expect(takeRecordListLoad(FIRST)).rejects.toThrow('database is locked');
    config.getPrintConfig.mockRejectedValueOnce(new Error('database is locked'));
    startRecordListLoad(SECOND);
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off('unhandledRejection', unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });
});
