// Turning sharing on and off for a company, and the one engine that runs for the session's
// company. What is kept per company (in the settings store): whether sharing is on, the sync
// sign-in's email and uid, and its refresh token, a secret never shown or logged. The password
// is never kept.
import { readSetting, sessionCompanyId, writeSetting } from '@/storage/settings-store';
import { restTransport } from '@/cloud/firestore-rest';
import {
  refreshSyncSession,
  signInForSync,
  syncTokenSource,
  type SyncSession,
} from '@/cloud/sync-sign-in';
import { SyncEngine } from '@/sync/sync-engine';
import { ensureSyncSchema } from '@/sync/sync-schema';

export interface SharingSetting {
  enabled: boolean;
  email: string;
  uid: string;
  /** A secret: never log it or show it. */
  refreshToken: string;
}

export const NOT_SIGNED_IN = "Sign in with the company's sync account first";

const settingKey = (companyId: string) => `tessaly.sharing.${companyId}`;

export function readSharing(companyId: string): SharingSetting | null {
  const stored = readSetting<Partial<SharingSetting>>(settingKey(companyId));
  if (typeof stored.refreshToken !== 'string' || stored.refreshToken === '') return null;
  return {
    enabled: stored.enabled === true,
    email: String(stored.email ?? ''),
    uid: String(stored.uid ?? ''),
    refreshToken: stored.refreshToken,
  };
}

/** True when sharing is turned on for the session company. */
export function sharingEnabled(): boolean {
  return readSharing(sessionCompanyId())?.enabled === true;
}

function keepSession(companyId: string, session: SyncSession, enabled: boolean): void {
  const setting: SharingSetting = {
    enabled,
    email: session.email,
    uid: session.uid,
    refreshToken: session.refreshToken,
  };
  writeSetting(settingKey(companyId), setting);
}

let running: SyncEngine | null = null;

/** The engine running for the session company, if any. */
export function sharingEngine(): SyncEngine | null {
  return running && running.companyId === sessionCompanyId() ? running : null;
}

export function stopSharing(): void {
  running?.stop();
  running = null;
}

/**
 * Starts the engine for the session company when sharing is on for it; a running engine of
 * another company is stopped first. `deskId` names this installation in what it writes.
 */
export async function resumeSharing(deskId: string): Promise<SyncEngine | null> {
  const companyId = sessionCompanyId();
  if (running?.companyId === companyId) return running;
  stopSharing();
  const setting = readSharing(companyId);
  if (!setting?.enabled) return null;
  const session = await refreshSyncSession({ ...setting, idToken: '', expiresAt: 0 });
  keepSession(companyId, session, true);
  const token = syncTokenSource(session, (renewed) => keepSession(companyId, renewed, true));
  running = new SyncEngine({ transport: restTransport(token), companyId, deskId, now: Date.now });
  running.start();
  return running;
}

/** The ADMIN's sync sign-in for the session company; sharing stays as it was. */
export async function signInSharing(email: string, password: string): Promise<void> {
  const companyId = sessionCompanyId();
  const session = await signInForSync(email, password);
  keepSession(companyId, session, readSharing(companyId)?.enabled ?? false);
}

/** Turns sharing on (its local tables made at once) or off for the session company. */
export async function switchSharing(on: boolean, deskId: string): Promise<void> {
  const companyId = sessionCompanyId();
  const setting = readSharing(companyId);
  if (!setting) throw new Error(NOT_SIGNED_IN);
  writeSetting(settingKey(companyId), { ...setting, enabled: on });
  if (!on) return stopSharing();
  await ensureSyncSchema();
  await resumeSharing(deskId);
}
