// Binding an account to this installation: the directory's `deviceId`, the local device log and
// the company's remote device log all come to name the same Device id.
import { markActive, setUserDevice, type AccountUser } from '@/cloud/directory';
import { COLLECTIONS } from '@/cloud/firestore-client';
import { mintId } from '@/cloud/mint-id';
import { putDeviceLog } from '@/cloud/remote-store';
import { deviceIdFor, registerDevice, type AccountKey } from '@/storage/device-log';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';
import type { SessionUser } from '@/storage/session-slice';
import { withoutPassword } from '@/accounts/account-record';

export type BindOutcome = { user: SessionUser } | { boundElsewhere: true };

/** A new Device id; empty text when none could be made. */
export async function mintDeviceId(): Promise<string> {
  return (await mintId(COLLECTIONS.APP_LOG_HISTORY)) ?? '';
}

/**
 * Records `deviceId` as the account's installation everywhere, then stores the account without
 * its password as the Session user and marks the user and company active. Resolves with the
 * stored Session user. Failures of the device log and the remote store reject; failures of the
 * directory updates go unnoticed.
 */
export async function recordDeviceBinding(
  account: AccountUser,
  deviceId: string,
): Promise<SessionUser> {
  await setUserDevice(account, deviceId);
  await registerDevice(deviceId, account, putDeviceLog);
  const user = withoutPassword(account);
  writeSetting(SOFT_USER, user);
  await markActive();
  return user;
}

/**
 * Signs the account in on this installation: reuses the Device id this installation keeps for
 * the account, else mints one. An account bound to a different installation is refused and
 * nothing is written.
 */
export async function bindAccount(account: AccountUser): Promise<BindOutcome> {
  const known = await deviceIdFor(account.iid as AccountKey);
  const deviceId = known || (await mintDeviceId());
  if (account.deviceId && account.deviceId !== deviceId) return { boundElsewhere: true };
  return { user: await recordDeviceBinding(account, deviceId) };
}
