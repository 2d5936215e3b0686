// The name this installation writes into what it shares (`by`), by which the sharing engine tells
// its own versions from another desk's: the session account's id. An account is bound to one
// installation at a time, so it names the desk, and it stays the same from the account's first
// session on. (The Device id does not: the session record of an account's first sign-in keeps
// the directory's empty one, so a desk named by it would change names at its next sign-in, and
// two desks sharing the empty name would each take the other's versions for their own.)
import type { SessionUser } from '@/storage/session-slice';

export function deskIdOf(user: SessionUser): string {
  return String(user.id ?? '');
}
