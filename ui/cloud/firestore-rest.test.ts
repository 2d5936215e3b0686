import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { jsonResponse, recordFetch } from '@/testing/recorded-fetch';
import { FirestoreRestError, restTransport } from '@/cloud/firestore-rest';

describe('Firestore REST transport', () => {
  let host: FakeHost;
  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
  });

  describe('at the emulator', () => {
    beforeEach(() => {
      host = installFakeHost(undefined, { firestoreEmulatorHost: '127.0.0.1:47999' });
    });

    it('posts commit, runQuery and batchGet in the service form, with the bearer token', async () => {
      const requests = recordFetch(() => jsonResponse([]));
      const rest = restTransport(async () => 'id-token-1');
      const docs = 'projects/demo-tessaly/databases/(default)/documents';
      await rest.commit([{ update: { name: `${docs}/TESSALY/C1/SYNC_RECORDS/R1`, fields: {} } }]);
      await rest.runQuery(`${docs}/TESSALY/C1`, { from: [{ collectionId: 'SYNC_RECORDS' }] });
      await rest.batchGet([`${docs}/TESSALY/C1/SYNC_RECORDS/R1`]);
      expect(requests.map((r) => [r.url, JSON.parse(r.body)])).toEqual([
        [
          `http://127.0.0.1:47999/v1/${docs}:commit`,
          { writes: [{ update: { name: `${docs}/TESSALY/C1/SYNC_RECORDS/R1`, fields: {} } }] },
        ],
        [
          `http://127.0.0.1:47999/v1/${docs}/TESSALY/C1:runQuery`,
          { structuredQuery: { from: [{ collectionId: 'SYNC_RECORDS' }] } },
        ],
        [
          `http://127.0.0.1:47999/v1/${docs}:batchGet`,
          { documents: [`${docs}/TESSALY/C1/SYNC_RECORDS/R1`] },
        ],
      ]);
      expect(requests.every((r) => r.headers.Authorization === 'Bearer id-token-1')).toBe(true);
    });

    it.each([
      [
        400,
        { error: { code: 400, status: 'FAILED_PRECONDITION', message: 'changed' } },
        'FAILED_PRECONDITION',
      ],
      [
        403,
        { error: { code: 403, status: 'PERMISSION_DENIED', message: 'no' } },
        'PERMISSION_DENIED',
      ],
      [502, '<html>bad gateway</html>', 'HTTP_502'],
    ])('turns an answer %i into an error with the service status', async (code, body, status) => {
      recordFetch(() =>
        typeof body === 'string' ? new Response(body, { status: code }) : jsonResponse(body, code),
      );
      const failure = restTransport().batchGet([]);
      await expect(failure).rejects.toBeInstanceOf(FirestoreRestError);
      await expect(failure).rejects.toMatchObject({ status, httpStatus: code });
    });

    it('sends no Authorization header without a sign-in', async () => {
      const requests = recordFetch(() => jsonResponse([]));
      await restTransport().batchGet([]);
      expect(requests[0].headers.Authorization).toBeUndefined();
    });
  });

  it('talks to the real service over https when no emulator is set', async () => {
    host = installFakeHost(undefined, { firestoreEmulatorHost: '' });
    const requests = recordFetch(() => jsonResponse([]));
    await restTransport().batchGet([]);
    expect(requests[0].url).toMatch(/^https:\/\/firestore\.googleapis\.com\/v1\/projects\//);
  });
});
