// The Settings store: the web view's local storage, which outlives reloads and restarts.
import { appSettings } from '@/lib/settings';
import { forgetLoadedDatabases } from '@/storage/sql-bridge';

/** The Session user record, without its password. */
export const SOFT_USER = 'tessaly.softuser';
/** The company's record from the account directory. */
export const APP_COMPANY = 'tessaly.appcompany';
/** The company's detail document from the remote document store. */
export const APP_COMPANY_DETAIL = 'tessaly.appcompany1';
/** The schema version last applied, as plain decimal text (not JSON). */
export const DB_VERSION_KEY = 'tessaly.dbversion';

export type SettingRecord = Record<string, unknown>;

/** Stores the JSON text of `value` under `key`, replacing what was there. */
export function writeSetting(key: string, value: unknown): void {
  // JSON has no text for undefined; storing null keeps the key readable.
  localStorage.setItem(key, JSON.stringify(value) ?? 'null');
}

/**
 * The value parsed from the JSON text under `key`; an empty record when the key is absent.
 * Throws the JSON parser's error when the stored text is not JSON.
 */
export function readSetting<T = SettingRecord>(key: string): T {
  const text = localStorage.getItem(key);
  if (text === null) return {} as T;
  return JSON.parse(text) as T;
}

/**
 * Removes the session user and both company caches; the schema version stays. The loaded
 * databases are forgotten too: the next session loads its own.
 */
export function clearSessionSettings(): void {
  forgetLoadedDatabases();
  localStorage.removeItem(SOFT_USER);
  localStorage.removeItem(APP_COMPANY);
  localStorage.removeItem(APP_COMPANY_DETAIL);
}

function storedSessionUser(): SettingRecord | undefined {
  const user = readSetting<unknown>(SOFT_USER);
  const isRecord = typeof user === 'object' && user !== null && !Array.isArray(user);
  return isRecord && Object.keys(user).length > 0 ? (user as SettingRecord) : undefined;
}

/** The stored session user's company, else the configured default company. Read at every call. */
export function sessionCompanyId(): string {
  const user = storedSessionUser();
  if (!user) return appSettings().defaultCompanyId;
  return String(user.companyId ?? '');
}

/** The stored session user's id, else empty text. Read at every call. */
export function sessionUserId(): string {
  const user = storedSessionUser();
  return user ? String(user.id ?? '') : '';
}
