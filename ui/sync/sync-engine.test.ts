import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FirestoreRestError } from '@/cloud/firestore-rest';
import { ENGINE_TIMING, SyncEngine, isOffline, nextDelay } from '@/sync/sync-engine';
import { fakeFirestore } from '@/testing/fake-firestore';

describe('the engine schedule', () => {
  let engine: SyncEngine;
  let runs: number;
  let fail: boolean;
  beforeEach(() => {
    vi.useFakeTimers();
    runs = 0;
    fail = false;
    engine = new SyncEngine({
      transport: fakeFirestore(),
      companyId: 'C1',
      deskId: 'D1',
      now: () => 0,
    });
    vi.spyOn(engine, 'syncOnce').mockImplementation(async () => {
      runs += 1;
      if (fail) throw new TypeError('fetch failed');
    });
  });
  afterEach(() => {
    engine.stop();
    vi.useRealTimers();
  });

  it('runs at start, every 30 s, and 2 s after a save; nothing once stopped', async () => {
    engine.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(runs).toBe(1);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(runs).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(runs).toBe(2);
    engine.saved();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(runs).toBe(3);
    engine.stop();
    engine.saved();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(runs).toBe(3);
  });

  it('waits longer after each failed cycle, up to 5 min, and back to 30 s once one succeeds', () => {
    expect([0, 1, 2, 3, 4, 5, 9, 60].map((failures) => nextDelay(ENGINE_TIMING, failures))).toEqual(
      [30_000, 30_000, 60_000, 120_000, 240_000, 300_000, 300_000, 300_000],
    );
  });

  it.each([
    [new TypeError('fetch failed'), true],
    [new DOMException('timed out', 'TimeoutError'), true],
    [new FirestoreRestError('UNAVAILABLE', 503, 'down'), true],
    [new FirestoreRestError('PERMISSION_DENIED', 403, 'no'), false],
    [new Error('database is locked'), false],
  ])('counts %s as offline: %s', (error, offline) => {
    expect(isOffline(error)).toBe(offline);
  });
});
