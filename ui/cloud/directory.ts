// Account operations on the account directory: finding accounts, binding an account to a
// device, and the activity heartbeat. Failed requests never raise: lists come back empty and
// single answers come back as null.
import type { SessionUser } from '@/storage/session-slice';
import { sessionCompanyId, sessionUserId } from '@/storage/settings-store';
import {
  directoryFound,
  directoryGetById,
  directoryGetRows,
  directoryUpdate,
  type DirectoryResponse,
  type DirectoryRow,
} from '@/cloud/directory-request';

/** The `appName` that marks this application's accounts in the shared directory. */
export const APP_NAME = 'TESSALY';

/** One CRM_SOFT_USER row as the directory gives it, with its password. */
export type AccountUser = SessionUser & { password?: string };

/** One CRM_COMPANY row, kept as it comes. */
export type CompanyRecord = DirectoryRow;

/** True for a row as callers read it: a JSON object (not an array, not null). */
export function isDirectoryRow(value: unknown): value is DirectoryRow {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The rows of a list answer; anything in it that is not a row is read as no row. */
function rowsOf<Row>(contents: unknown): Row[] {
  return Array.isArray(contents) ? (contents.filter(isDirectoryRow) as Row[]) : [];
}

function listOf<Row>(answer: DirectoryResponse<Row[]> | null): Row[] {
  return directoryFound(answer) ? rowsOf<Row>(answer.CONTENTS) : [];
}

function lastActiveOf(row: DirectoryRow): number {
  const value = Number(row.lastActive);
  return Number.isFinite(value) ? value : 0;
}

/**
 * This application's accounts among `rows` (`appName` exactly "TESSALY"), most recently active
 * first. Rows with equal `lastActive` keep their order; a missing `lastActive` counts as 0.
 */
export function tessalyAccountsByActivity<Row extends DirectoryRow>(rows: readonly Row[]): Row[] {
  return rowsOf<Row>(rows)
    .filter((row) => row.appName === APP_NAME)
    .sort((a, b) => lastActiveOf(b) - lastActiveOf(a));
}

/**
 * The accounts whose `phoneNo` equals the number as typed: the directory response, with only
 * the rows of a `CONTENTS` list kept, or null.
 */
export async function findUsersByPhone(
  phoneNo: string,
): Promise<DirectoryResponse<AccountUser[]> | null> {
  const answer = await directoryGetRows<AccountUser>('CRM_SOFT_USER', { phoneNo });
  if (!answer || !Array.isArray(answer.CONTENTS)) return answer;
  return { ...answer, CONTENTS: rowsOf<AccountUser>(answer.CONTENTS) };
}

/** Every account of the session company, of every application, in the directory's order. */
export async function findCompanyUsers(): Promise<AccountUser[]> {
  return listOf(
    await directoryGetRows<AccountUser>('CRM_SOFT_USER', { companyId: sessionCompanyId() }),
  );
}

/** The person's accounts of this application, most recently active first. */
export async function findUsersByContact(
  contactId: SessionUser['contactId'],
): Promise<AccountUser[]> {
  return tessalyAccountsByActivity(
    listOf(await directoryGetRows<AccountUser>('CRM_SOFT_USER', { contactId })),
  );
}

/**
 * The session company's CRM_COMPANY row: the directory response, or null. A found `CONTENTS`
 * that is not a row is read as nothing found (`SUCCESS` 0).
 */
export async function getSessionCompany(): Promise<DirectoryResponse<CompanyRecord> | null> {
  const answer = await directoryGetById<CompanyRecord>('CRM_COMPANY', sessionCompanyId());
  if (!directoryFound(answer) || isDirectoryRow(answer.CONTENTS)) return answer;
  return { ...answer, SUCCESS: 0 };
}

/** Binds the account to a device. A failure goes unnoticed. */
export async function setUserDevice(
  user: Pick<AccountUser, 'id'>,
  deviceId: string,
): Promise<void> {
  const now = Date.now();
  await directoryUpdate(
    'CRM_SOFT_USER',
    { deviceId, updateOn: now, lastActive: now },
    { id: user.id },
  );
}

/**
 * Records that the session company and the session user are active now: the company first,
 * then the user, both with the same clock reading. Failures go unnoticed.
 */
export async function markActive(): Promise<void> {
  const now = Date.now();
  const columns = { lastActive: now, updateOn: now };
  await directoryUpdate('CRM_COMPANY', columns, { id: sessionCompanyId() });
  await directoryUpdate('CRM_SOFT_USER', columns, { id: sessionUserId() });
}
