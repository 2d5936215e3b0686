// Helpers for account user records as the accounts screens store and show them.
import type { AccountUser } from '@/cloud/directory';
import type { SessionUser } from '@/storage/session-slice';

/** A copy of the record without its `password` field: the only form stored on the device. */
export function withoutPassword(account: AccountUser): SessionUser {
  const { password: _dropped, ...user } = account;
  return user;
}

/** A record field as shown on screen: a missing field shows as nothing. */
export function fieldText(value: unknown): string {
  return value === undefined || value === null ? '' : String(value);
}
