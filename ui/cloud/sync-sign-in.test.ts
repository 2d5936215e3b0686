import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, TEST_SETTINGS, type FakeHost } from '@/testing/fake-host';
import { jsonResponse, recordFetch } from '@/testing/recorded-fetch';
import {
  SIGN_IN_FAILED,
  SIGN_IN_REFUSED,
  signInForSync,
  syncTokenSource,
} from '@/cloud/sync-sign-in';

describe('sync sign-in', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost(undefined, {
      firestoreEmulatorHost: '127.0.0.1:47999',
      firebase: { ...TEST_SETTINGS.firebase, apiKey: 'key-1' },
    });
  });
  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
  });

  it('signs in with email and password and keeps the tokens, not the password', async () => {
    const requests = recordFetch(() =>
      jsonResponse({
        localId: 'uid1',
        email: 'desk@example.com',
        idToken: 'id-1',
        refreshToken: 'refresh-1',
        expiresIn: '3600',
      }),
    );
    const session = await signInForSync('desk@example.com', 'pass word 1', 1_000);
    expect(requests[0].url).toBe(
      'http://127.0.0.1:47999/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key-1',
    );
    expect(JSON.parse(requests[0].body)).toEqual({
      email: 'desk@example.com',
      password: 'pass word 1',
      returnSecureToken: true,
    });
    expect(session).toEqual({
      uid: 'uid1',
      email: 'desk@example.com',
      idToken: 'id-1',
      refreshToken: 'refresh-1',
      expiresAt: 3_601_000,
    });
    expect(JSON.stringify(session)).not.toContain('pass word 1');
  });

  it.each([
    [400, SIGN_IN_REFUSED],
    [503, SIGN_IN_FAILED],
  ])('an answer %i fails with a message that quotes nothing sent', async (status, message) => {
    recordFetch(() =>
      jsonResponse({ error: { code: status, message: 'INVALID_PASSWORD' } }, status),
    );
    await expect(signInForSync('a@b.c', 'secret-1')).rejects.toThrow(message);
  });

  it('renews the ID token with the refresh token before it expires, once for callers at the same time', async () => {
    const requests = recordFetch(() =>
      jsonResponse({
        id_token: 'id-2',
        refresh_token: 'refresh-2',
        expires_in: '3600',
        user_id: 'uid1',
      }),
    );
    let now = 0;
    const kept: string[] = [];
    const token = syncTokenSource(
      { uid: 'uid1', email: 'e', idToken: 'id-1', refreshToken: 'refresh-1', expiresAt: 3_600_000 },
      (session) => kept.push(session.refreshToken),
      () => now,
    );
    expect(await token()).toBe('id-1');
    now = 3_600_000 - 60_000;
    expect(await Promise.all([token(), token()])).toEqual(['id-2', 'id-2']);
    expect(requests).toHaveLength(1);
    expect(requests[0].url).toBe(
      'http://127.0.0.1:47999/securetoken.googleapis.com/v1/token?key=key-1',
    );
    expect(requests[0].body).toBe('grant_type=refresh_token&refresh_token=refresh-1');
    expect(kept).toEqual(['refresh-2']);
  });
});
