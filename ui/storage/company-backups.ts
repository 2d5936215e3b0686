// Backups of the session company's database, made and restored by the host: on demand to a
// chosen file, automatically once a day into the "backups" folder beside the databases, and
// restored from a chosen backup after the host's checks.
import { useSyncExternalStore } from 'react';
import { invoke } from '@/lib/bridge';
import { companyConnectionString } from '@/storage/company-db';
import { forgetLoadedDatabases } from '@/storage/sql-bridge';
import { sessionCompanyId } from '@/storage/settings-store';
import { errorText } from '@/lib/error-text';

export interface BackupEntry {
  fileName: string;
  kind: 'daily' | 'before-restore';
  /** "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" for the copy kept before a restore. */
  date: string;
  size: number;
}

export interface BackupFacts {
  date: string;
  size: number;
}

/** A chosen backup, as the question before a restore shows it. */
export interface BackupInspection extends BackupFacts {
  fileName: string;
  /** The company its file name gives ("<company>.<date>.db"), or null for another name. */
  namedCompany: string | null;
  /** The company ids its designs and records carry. */
  recordCompanies: string[];
}

function sessionDb(): string {
  return companyConnectionString(sessionCompanyId());
}

/** Writes a consistent copy of the company's database to `path`; answers its size in bytes. */
export async function backUpCompany(path: string): Promise<number> {
  return (await invoke('plugin:company_files|backup', { db: sessionDb(), path })).size;
}

/** The date and size of a chosen backup file, once its bytes look like a database. */
export function describeBackup(path: string): Promise<BackupFacts> {
  return invoke('plugin:company_files|describe_backup', { path });
}

/**
 * The date, size and companies of a chosen backup, once it has passed the host's checks of a
 * restore (a refusal names the check): asked before the question, so a file that would be
 * refused is never offered.
 */
export function inspectBackup(path: string): Promise<BackupInspection> {
  return invoke('plugin:company_files|inspect_backup', { db: sessionDb(), path });
}

/**
 * The companies other than `companyId` a backup belongs to, by its file name (which carries the
 * company's database name) and by its records; empty for a backup of this company.
 */
export function otherCompanies(backup: BackupInspection, companyId: string): string[] {
  const others = new Set(backup.recordCompanies.filter((cid) => cid !== companyId));
  const ownName = companyConnectionString(companyId);
  if (backup.namedCompany !== null && companyConnectionString(backup.namedCompany) !== ownName) {
    others.add(backup.namedCompany);
  }
  return [...others];
}

/**
 * Replaces the company's database by the backup at `path`, after the host's checks. Answers the
 * file name under which the replaced database was kept, or null when there was none.
 */
export async function restoreCompany(path: string): Promise<string | null> {
  try {
    return (await invoke('plugin:company_files|restore', { db: sessionDb(), path })).keptAs;
  } finally {
    // The host closes the replaced database; the next statement loads the restored one.
    forgetLoadedDatabases();
  }
}

/** The company's backups in the backups folder, newest first; none when the host lists none. */
export async function listBackups(): Promise<BackupEntry[]> {
  const listed = await invoke('plugin:company_files|list_backups', {
    db: sessionDb(),
  });
  return Array.isArray(listed) ? listed : [];
}

// The outcome of this run's automatic backup, for the company page.
let dailyFailure = '';
const listeners = new Set<() => void>();

function setDailyFailure(text: string): void {
  dailyFailure = text;
  listeners.forEach((listener) => listener());
}

export const DAILY_BACKUP_FAILED = 'The automatic backup of today failed: ';

/**
 * Makes today's copy of the company's database unless it exists. Never rejects: a failure is
 * kept for the company page (see useDailyBackupFailure) and the start goes on.
 */
export async function runDailyBackup(): Promise<void> {
  try {
    await invoke('plugin:company_files|daily_backup', { db: sessionDb() });
    setDailyFailure('');
  } catch (error) {
    setDailyFailure(DAILY_BACKUP_FAILED + errorText(error));
  }
}

/** The line about a failed automatic backup in this run, or "". */
export function useDailyBackupFailure(): string {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => dailyFailure,
  );
}
