import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { jsonResponse, recordFetch } from '@/testing/recorded-fetch';
import {
  directoryGetById,
  directoryGetRows,
  directoryUpdate,
  postDirectory,
} from '@/cloud/directory-request';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost(() => null, { directoryBaseUrl: 'http://directory.test' });
});
afterEach(() => {
  vi.unstubAllGlobals();
  host.uninstall();
});

describe('directory requests', () => {
  it.each([
    {
      what: 'get by id',
      send: () => directoryGetById('CRM_COMPANY', 'C1'),
      path: '/norvik/fsdb/get/id',
      body: { tableName: 'CRM_COMPANY', params: { id: 'C1' } },
    },
    {
      what: 'get rows',
      send: () => directoryGetRows('CRM_SOFT_USER', { phoneNo: '98765' }),
      path: '/norvik/fsdb/get/rows',
      body: { tableName: 'CRM_SOFT_USER', params: { phoneNo: '98765' } },
    },
    {
      what: 'update',
      send: () => directoryUpdate('CRM_SOFT_USER', { deviceId: 'D1', updateOn: 5 }, { id: 'U1' }),
      path: '/norvik/fsdb/update',
      body: {
        tableName: 'CRM_SOFT_USER',
        columns: { deviceId: 'D1', updateOn: 5 },
        params: { id: 'U1' },
      },
    },
  ])(
    '$what: POSTs JSON with its keys in order to the endpoint path, with a time limit',
    async ({ send, path, body }) => {
      const requests = recordFetch();
      await send();
      expect(requests).toHaveLength(1);
      const [request] = requests;
      expect(request.url).toBe('http://directory.test' + path);
      expect(request.method).toBe('POST');
      expect(request.headers).toEqual({ 'Content-Type': 'application/json' });
      expect(JSON.parse(request.body)).toEqual(body);
      expect(request.body).toBe(JSON.stringify(body));
      expect(request.hasSignal).toBe(true);
    },
  );

  it('joins a base address that ends in a slash without doubling it', async () => {
    host.uninstall();
    host = installFakeHost(() => null, { directoryBaseUrl: 'http://directory.test/' });
    const requests = recordFetch();
    await postDirectory('FS_GET_ROWS', {});
    expect(requests[0].url).toBe('http://directory.test/norvik/fsdb/get/rows');
  });

  it('resolves with the parsed answer of a 2xx status', async () => {
    recordFetch(() => jsonResponse({ SUCCESS: 1, CONTENTS: [{ id: 'U1' }] }, 201));
    await expect(postDirectory('FS_GET_ROWS', {})).resolves.toEqual({
      SUCCESS: 1,
      CONTENTS: [{ id: 'U1' }],
    });
  });

  it.each([
    { what: 'no connection', answer: () => Promise.reject(new TypeError('fetch failed')) },
    {
      what: 'time limit passed',
      answer: () => Promise.reject(new DOMException('timed out', 'TimeoutError')),
    },
    { what: 'status 500', answer: () => jsonResponse({ SUCCESS: 1 }, 500) },
    { what: 'status 404', answer: () => jsonResponse({ SUCCESS: 1 }, 404) },
    { what: 'status 300', answer: () => new Response('{}', { status: 300 }) },
    { what: 'an answer that is not JSON', answer: () => new Response('<html>', { status: 200 }) },
  ])('gives null, never raising, on $what', async ({ answer }) => {
    recordFetch(answer);
    await expect(postDirectory('FS_UPDATE', {})).resolves.toBeNull();
  });

  it('gives null when the page has no settings to find the directory by', async () => {
    host.uninstall();
    const requests = recordFetch();
    await expect(postDirectory('FS_GET_BY_ID', {})).resolves.toBeNull();
    expect(requests).toHaveLength(0);
  });
});
