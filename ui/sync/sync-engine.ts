// The sharing engine of one company on this desk: a cycle pulls designs, pulls records, then
// pushes designs and records; every 30 s, 2 s after a save, and further apart (up to 5 min)
// while the service cannot be reached. It works only for the company it was started for and
// stops at sign-out or when the session's company is another.
import { sessionCompanyId } from '@/storage/settings-store';
import { switchSharingOff, switchSharingOn } from '@/storage/sharing-switch';
import { FirestoreRestError } from '@/cloud/firestore-rest';
import { errorText } from '@/lib/error-text';
import { designKind } from '@/sync/design-kind';
import { recordKind } from '@/sync/record-kind';
import { pullCollection, retrySkippedPulls } from '@/sync/sync-pull';
import { pushKind, PUSH_LIMITS } from '@/sync/sync-push';
import { ensureSyncSchema } from '@/sync/sync-schema';
import { statusText, syncCounts, type Connection } from '@/sync/sync-status';
import type { SyncContext, SyncKind } from '@/sync/sync-context';

export interface EngineTiming {
  cycleMs: number;
  afterSaveMs: number;
  maxBackoffMs: number;
  /** How often the settle pass re-reads what became visible late. */
  settleEveryMs: number;
  /** How far behind the service's read time the settle pass stays. */
  settleLagMs: number;
  pageSize: number;
}

export const ENGINE_TIMING: EngineTiming = {
  cycleMs: 30_000,
  afterSaveMs: 2_000,
  maxBackoffMs: 300_000,
  settleEveryMs: 300_000,
  settleLagMs: 120_000,
  pageSize: 500,
};

export const OTHER_COMPANY = 'Sharing stopped: the session is now another company';

/** The wait before the next cycle after `failures` failed ones in a row. */
export function nextDelay(timing: EngineTiming, failures: number): number {
  if (failures === 0) return timing.cycleMs;
  return Math.min(timing.maxBackoffMs, timing.cycleMs * 2 ** Math.min(failures - 1, 16));
}

/** True for a failure to reach the service (no answer, or it is unavailable), not a refusal. */
export function isOffline(error: unknown): boolean {
  if (error instanceof FirestoreRestError)
    return (
      error.status === 'UNAVAILABLE' ||
      error.status === 'DEADLINE_EXCEEDED' ||
      error.httpStatus >= 500
    );
  return (
    error instanceof TypeError || (error instanceof DOMException && error.name === 'TimeoutError')
  );
}

function rfc3339Minus(time: string, ms: number): string {
  return new Date(Date.parse(time) - ms).toISOString();
}

export class SyncEngine {
  private readonly kinds: SyncKind[];
  private running: Promise<void> | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private stopped = true;
  private failures = 0;
  private lastSettle = 0;
  private lastError: unknown = null;

  constructor(
    private readonly ctx: SyncContext,
    private readonly timing: EngineTiming = ENGINE_TIMING,
  ) {
    this.kinds = [designKind(ctx), recordKind(ctx)];
  }

  get companyId(): string {
    return this.ctx.companyId;
  }

  get connection(): Connection {
    if (this.failures === 0) return 'online';
    return isOffline(this.lastError) ? 'offline' : { refused: errorText(this.lastError) };
  }

  /** One whole cycle; a call while one runs waits for it and then runs another. */
  async syncOnce(options: { settle?: boolean } = {}): Promise<void> {
    while (this.running) await this.running.catch(() => undefined);
    const run = this.cycle(options.settle ?? false);
    this.running = run;
    try {
      await run;
      this.failures = 0;
      this.lastError = null;
    } catch (error) {
      this.failures += 1;
      this.lastError = error;
      throw error;
    } finally {
      this.running = null;
    }
  }

  private async cycle(settle: boolean): Promise<void> {
    if (sessionCompanyId() !== this.ctx.companyId) {
      this.stop();
      throw new Error(OTHER_COMPANY);
    }
    await ensureSyncSchema();
    // From here on saves of this company guard against versions that arrive while a screen is open.
    switchSharingOn(this.ctx.companyId, () => this.saved());
    let readTime: string | null = null;
    for (const kind of this.kinds) {
      // What earlier cycles left aside for a reason that may have passed, then what is new.
      await retrySkippedPulls(this.ctx, kind);
      const pulled = await pullCollection(this.ctx, kind, 'main', {
        pageSize: this.timing.pageSize,
      });
      readTime = pulled.readTime ?? readTime;
    }
    const now = this.ctx.now();
    if (readTime && (settle || now - this.lastSettle >= this.timing.settleEveryMs)) {
      const upTo = rfc3339Minus(readTime, settle ? 0 : this.timing.settleLagMs);
      for (const kind of this.kinds)
        await pullCollection(this.ctx, kind, 'settle', { pageSize: this.timing.pageSize, upTo });
      this.lastSettle = now;
    }
    for (const kind of this.kinds) await pushKind(this.ctx, kind, PUSH_LIMITS);
  }

  /** The state in words for the Company page. */
  async status(): Promise<string> {
    return statusText(this.connection, await syncCounts());
  }

  start(): void {
    if (!this.stopped) return;
    this.stopped = false;
    this.schedule(0);
  }

  stop(): void {
    this.stopped = true;
    switchSharingOff(this.ctx.companyId);
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  /** A save happened: a cycle follows shortly (unless one is due sooner anyway). */
  saved(): void {
    if (this.stopped || this.failures > 0) return;
    this.schedule(this.timing.afterSaveMs);
  }

  private schedule(delayMs: number): void {
    if (this.stopped) return;
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.syncOnce()
        .catch(() => undefined)
        .finally(() => this.schedule(nextDelay(this.timing, this.failures)));
    }, delayMs);
  }
}
