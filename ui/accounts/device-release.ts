// Moving an account that is bound to another installation over to this one.
import { mintDeviceId, recordDeviceBinding } from '@/accounts/device-binding';
import type { AccountUser } from '@/cloud/directory';
import type { SessionUser } from '@/storage/session-slice';

/**
 * Binds the account to a newly minted Device id of this installation and stores it as the
 * Session user. Resolves with that user, or null when no Device id could be minted. Failures of
 * the device log and the remote document store reject.
 */
export async function releaseToThisDevice(account: AccountUser): Promise<SessionUser | null> {
  const deviceId = await mintDeviceId();
  if (!deviceId) return null;
  return recordDeviceBinding(account, deviceId);
}
