import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { jsonResponse, recordFetch, type RecordedRequest } from '@/testing/recorded-fetch';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';
import {
  findCompanyUsers,
  findUsersByContact,
  findUsersByPhone,
  getSessionCompany,
  markActive,
  setUserDevice,
  tessalyAccountsByActivity,
} from '@/cloud/directory';

let host: FakeHost;
beforeEach(() => {
  localStorage.clear();
  host = installFakeHost(() => null, {
    directoryBaseUrl: 'http://directory.test',
    defaultCompanyId: 'DefaultCo',
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  host.uninstall();
});

const sent = (request: RecordedRequest) => ({
  path: new URL(request.url).pathname,
  text: request.body,
  body: JSON.parse(request.body),
});

describe('tessalyAccountsByActivity', () => {
  it('keeps equal lastActive values in the directory order, newest first', () => {
    const rows = [
      { id: 'a', appName: 'TESSALY', lastActive: 5 },
      { id: 'b', appName: 'TESSALY', lastActive: 9 },
      { id: 'c', appName: 'TESSALY', lastActive: 9 },
    ];
    expect(tessalyAccountsByActivity(rows).map((r) => r.id)).toEqual(['b', 'c', 'a']);
  });

  it('leaves out every account whose appName is not exactly TESSALY', () => {
    const rows = [
      { id: 'lower', appName: 'tessaly' },
      { id: 'spaced', appName: 'TESSALY ' },
      { id: 'other', appName: 'LEDGER' },
      { id: 'none' },
      { id: 'ours', appName: 'TESSALY' },
    ];
    expect(tessalyAccountsByActivity(rows).map((r) => r.id)).toEqual(['ours']);
  });

  it('puts accounts without lastActive last, in their order, and leaves its input alone', () => {
    const rows = [
      { id: 'x', appName: 'TESSALY' },
      { id: 'y', appName: 'TESSALY', lastActive: 3 },
      { id: 'z', appName: 'TESSALY', lastActive: null },
    ];
    expect(tessalyAccountsByActivity(rows).map((r) => r.id)).toEqual(['y', 'x', 'z']);
    expect(rows.map((r) => r.id)).toEqual(['x', 'y', 'z']);
  });
});

describe('account lookups', () => {
  it('hands on a phone lookup that found nothing unchanged', async () => {
    const requests = recordFetch(() => jsonResponse({ SUCCESS: 0, CONTENTS: [], MESSAGE: 'none' }));
    await expect(findUsersByPhone(' 98765')).resolves.toEqual({
      SUCCESS: 0,
      CONTENTS: [],
      MESSAGE: 'none',
    });
    expect(sent(requests[0]).body).toEqual({
      tableName: 'CRM_SOFT_USER',
      params: { phoneNo: ' 98765' },
    });
  });

  it('asks for the company users of the default company while no session user is stored', async () => {
    const rows = [
      { id: 'u2', appName: 'LEDGER', lastActive: 1 },
      { id: 'u1', appName: 'TESSALY', lastActive: 7 },
    ];
    const requests = recordFetch(() => jsonResponse({ SUCCESS: 2, CONTENTS: rows }));
    await expect(findCompanyUsers()).resolves.toEqual(rows);
    expect(sent(requests[0]).body).toEqual({
      tableName: 'CRM_SOFT_USER',
      params: { companyId: 'DefaultCo' },
    });
  });

  it.each([
    {
      what: 'SUCCESS 0',
      answer: () => jsonResponse({ SUCCESS: 0, CONTENTS: [{ id: 'u1', appName: 'TESSALY' }] }),
    },
    { what: 'a failed request', answer: () => jsonResponse({}, 503) },
    {
      what: 'CONTENTS that is not a list',
      answer: () => jsonResponse({ SUCCESS: 1, CONTENTS: { id: 'u1' } }),
    },
  ])('gives empty lists on $what', async ({ answer }) => {
    recordFetch(answer);
    await expect(findCompanyUsers()).resolves.toEqual([]);
    await expect(findUsersByContact('P1')).resolves.toEqual([]);
  });

  describe('answers holding things that are not rows', () => {
    const ROW = { id: 'u1', appName: 'TESSALY', lastActive: 2 };
    it.each([
      { what: 'numbers, text and null', contents: [1, 'x', null, ROW] },
      { what: 'a row that is an array', contents: [['id', 'u9'], ROW, []] },
      { what: 'true and nested lists', contents: [true, [[ROW]], ROW] },
    ])('reads $what as no row', async ({ contents }) => {
      recordFetch(() => jsonResponse({ SUCCESS: contents.length, CONTENTS: contents }));
      await expect(findCompanyUsers()).resolves.toEqual([ROW]);
      await expect(findUsersByContact('P1')).resolves.toEqual([ROW]);
      await expect(findUsersByPhone('9000000001')).resolves.toEqual({
        SUCCESS: contents.length,
        CONTENTS: [ROW],
      });
      expect(tessalyAccountsByActivity(contents as never[])).toEqual([ROW]);
    });

    it.each([[[{ id: 'C9' }]], [7], [null], ['C9']])(
      'reads a company answer of %j as nothing found',
      async (contents) => {
        recordFetch(() => jsonResponse({ SUCCESS: 1, CONTENTS: contents }));
        await expect(getSessionCompany()).resolves.toMatchObject({ SUCCESS: 0 });
      },
    );
  });

  it('reads the session company by the stored session user', async () => {
    writeSetting(SOFT_USER, { id: 'U1', companyId: 'C9' });
    const requests = recordFetch(() =>
      jsonResponse({ SUCCESS: 1, CONTENTS: { id: 'C9', name: 'Nine' } }),
    );
    await expect(getSessionCompany()).resolves.toEqual({
      SUCCESS: 1,
      CONTENTS: { id: 'C9', name: 'Nine' },
    });
    expect(sent(requests[0])).toMatchObject({
      path: '/norvik/fsdb/get/id',
      body: { tableName: 'CRM_COMPANY', params: { id: 'C9' } },
    });
  });
});

describe('account updates', () => {
  it('binds a device with deviceId, updateOn, lastActive in this order', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_700_000_000_123);
    const requests = recordFetch();
    await setUserDevice({ id: 'U1' }, 'D1');
    const expected = {
      tableName: 'CRM_SOFT_USER',
      columns: { deviceId: 'D1', updateOn: 1_700_000_000_123, lastActive: 1_700_000_000_123 },
      params: { id: 'U1' },
    };
    expect(sent(requests[0])).toEqual({
      path: '/norvik/fsdb/update',
      text: JSON.stringify(expected),
      body: expected,
    });
  });

  it('marks the company active before the user, waiting for the first to finish', async () => {
    writeSetting(SOFT_USER, { id: 'U1', companyId: 'C1' });
    let releaseCompany: (response: Response) => void = () => {};
    const requests = recordFetch((request) =>
      JSON.parse(request.body).tableName === 'CRM_COMPANY'
        ? new Promise<Response>((resolve) => (releaseCompany = resolve))
        : jsonResponse({}),
    );
    const done = markActive();
    await vi.waitFor(() => expect(requests).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(requests).toHaveLength(1);
    releaseCompany(jsonResponse({}));
    await done;

    const [company, user] = requests.map((r) => sent(r).body);
    expect(company).toMatchObject({ tableName: 'CRM_COMPANY', params: { id: 'C1' } });
    expect(user).toMatchObject({ tableName: 'CRM_SOFT_USER', params: { id: 'U1' } });
    expect(Object.keys(company.columns)).toEqual(['lastActive', 'updateOn']);
    expect(user.columns).toEqual(company.columns);
    expect(company.columns.lastActive).toBe(company.columns.updateOn);
  });

  it('finishes normally when the directory cannot be reached', async () => {
    recordFetch(() => Promise.reject(new TypeError('fetch failed')));
    await expect(markActive()).resolves.toBeUndefined();
    await expect(setUserDevice({ id: 'U1' }, 'D1')).resolves.toBeUndefined();
  });
});
