// The name this installation writes into what it shares (`by`), by which the sharing engine tells
// its own versions from another desk's: the account's Device id, else the account's id. An
// account signed in for the first time is bound to this installation without its session
// record learning the new Device id (it keeps the directory's empty one), so an empty Device id
// must not be taken: two such desks would each take the other's versions for their own.
import type { SessionUser } from '@/storage/session-slice';

export function deskIdOf(user: SessionUser): string {
  return String(user.deviceId || user.id || '');
}
