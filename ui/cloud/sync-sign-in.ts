// The sync sign-in: an account of the company's own Firebase Authentication (email and password
// through the Identity Toolkit REST sign-in), whose ID token the sharing engine sends as Bearer.
// The password is sent once, at sign-in, and kept nowhere; what is kept is the refresh token,
// a secret like the others of the settings: never shown, never logged.
import { appSettings } from '@/lib/settings';
import { joinUrl, postJson, REMOTE_TIME_LIMIT_MS } from '@/cloud/json-post';

export interface SyncSession {
  /** The account's id in the company's project (the uid its membership document is named by). */
  uid: string;
  email: string;
  idToken: string;
  /** A secret: never log it or show it. */
  refreshToken: string;
  /** When the ID token stops being accepted (ms since the epoch). */
  expiresAt: number;
}

export const SIGN_IN_REFUSED = 'The email or password of the sync sign-in was not accepted';
export const SIGN_IN_FAILED = 'The sync sign-in could not be checked';
/** A token is renewed when it has less than this left. */
export const REFRESH_MARGIN_MS = 5 * 60_000;

/** The two services' base addresses: the emulator host's paths, else the real hosts. */
function authBases(): { identity: string; token: string } {
  const host = appSettings().firestoreEmulatorHost;
  if (host)
    return {
      identity: `http://${host}/identitytoolkit.googleapis.com`,
      token: `http://${host}/securetoken.googleapis.com`,
    };
  return {
    identity: 'https://identitytoolkit.googleapis.com',
    token: 'https://securetoken.googleapis.com',
  };
}

function withKey(path: string): string {
  return `${path}?key=${encodeURIComponent(appSettings().firebase.apiKey)}`;
}

async function answerOf(response: Response): Promise<Record<string, unknown>> {
  const body = (await response.json().catch(() => null)) as Record<string, unknown> | null;
  if (response.ok && body) return body;
  // The service names a refused sign-in in its message (INVALID_PASSWORD, EMAIL_NOT_FOUND, …).
  if (response.status === 400) throw new Error(SIGN_IN_REFUSED);
  throw new Error(SIGN_IN_FAILED);
}

/** Signs in with email and password; the password is not kept. */
export async function signInForSync(
  email: string,
  password: string,
  now = Date.now(),
): Promise<SyncSession> {
  const url = joinUrl(authBases().identity, withKey('/v1/accounts:signInWithPassword'));
  const body = await answerOf(await postJson(url, { email, password, returnSecureToken: true }));
  return {
    uid: String(body.localId ?? ''),
    email: String(body.email ?? email),
    idToken: String(body.idToken ?? ''),
    refreshToken: String(body.refreshToken ?? ''),
    expiresAt: now + Number(body.expiresIn ?? 0) * 1000,
  };
}

/** A new ID token for the session's refresh token. */
export async function refreshSyncSession(
  session: SyncSession,
  now = Date.now(),
): Promise<SyncSession> {
  const url = joinUrl(authBases().token, withKey('/v1/token'));
  const form = new URLSearchParams({
    grant_type: 'refresh_token',
    refresh_token: session.refreshToken,
  });
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: form.toString(),
    signal: AbortSignal.timeout(REMOTE_TIME_LIMIT_MS),
  });
  const body = await answerOf(response);
  return {
    ...session,
    uid: String(body.user_id ?? session.uid),
    idToken: String(body.id_token ?? ''),
    refreshToken: String(body.refresh_token ?? session.refreshToken),
    expiresAt: now + Number(body.expires_in ?? 0) * 1000,
  };
}

/**
 * The token source of a signed-in session: the current ID token, renewed first when it has less
 * than REFRESH_MARGIN_MS left. `keep` is told of each renewed session (to store its refresh token).
 */
export function syncTokenSource(
  first: SyncSession,
  keep: (session: SyncSession) => void,
  clock: () => number = Date.now,
): () => Promise<string> {
  let session = first;
  let renewing: Promise<SyncSession> | null = null;
  return async () => {
    if (session.expiresAt - clock() > REFRESH_MARGIN_MS) return session.idToken;
    renewing ??= refreshSyncSession(session, clock())
      .then((renewed) => {
        session = renewed;
        keep(renewed);
        return renewed;
      })
      .finally(() => (renewing = null));
    await renewing;
    return session.idToken;
  };
}
