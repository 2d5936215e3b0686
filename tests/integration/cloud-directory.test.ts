// The account directory client against the real stand-in directory.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startStandin, type Standin } from '../support/services';
import {
  closedPortUrl,
  cloudSeed,
  installCloudSettings,
  installMemoryLocalStorage,
  recordRequests,
} from './cloud-env';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';
import { directoryGetById } from '@/cloud/directory-request';
import {
  findCompanyUsers,
  findUsersByContact,
  findUsersByPhone,
  getSessionCompany,
  markActive,
  setUserDevice,
} from '@/cloud/directory';

let standin: Standin;

beforeAll(async () => {
  installMemoryLocalStorage();
  standin = await startStandin({ seed: cloudSeed });
});
afterAll(async () => {
  await standin?.stop();
});
beforeEach(() => {
  localStorage.clear();
  installCloudSettings(standin.url, { defaultCompanyId: 'CloudTestCompany0001' });
});

const ids = (rows: Array<{ id: string }>) => rows.map((row) => row.id);

async function storedRow(table: 'CRM_SOFT_USER' | 'CRM_COMPANY', id: string) {
  const answer = await directoryGetById(table, id);
  expect(answer?.SUCCESS).toBe(1);
  return answer!.CONTENTS;
}

describe('account lookups', () => {
  it("lists a person's accounts of this application only, newest first, equal times in directory order", async () => {
    expect(ids(await findUsersByContact('CloudContact01'))).toEqual([
      'CloudUserNineFirst',
      'CloudUserNineSecond',
      'CloudUserFive',
    ]);
  });

  it("lists the session company's accounts of every application in the directory's order", async () => {
    expect(ids(await findCompanyUsers())).toEqual([
      'CloudUserFive',
      'CloudUserNineFirst',
      'CloudUserOtherApp',
      'CloudUserLowerCase',
    ]);
    writeSetting(SOFT_USER, { id: 'CloudUserStranger', companyId: 'CloudTestCompany0002' });
    expect(ids(await findCompanyUsers())).toEqual([
      'CloudUserNineSecond',
      'CloudUserStranger',
      'CloudUserActive',
    ]);
  });

  it('hands on the answer for a phone number, also when it matches nothing', async () => {
    const found = await findUsersByPhone('8100000002');
    expect(found?.SUCCESS).toBeGreaterThan(0);
    expect(ids(found!.CONTENTS)).toEqual(['CloudUserNineFirst']);
    await expect(findUsersByPhone('0000000000')).resolves.toMatchObject({ SUCCESS: 0 });
  });

  it('reads the session company row', async () => {
    writeSetting(SOFT_USER, { id: 'CloudUserStranger', companyId: 'CloudTestCompany0002' });
    await expect(getSessionCompany()).resolves.toMatchObject({
      SUCCESS: 1,
      CONTENTS: { id: 'CloudTestCompany0002', companyName: 'Cloud Two' },
    });
  });
});

// The updates change lastActive, so they touch only rows that no lookup above sorts.
describe('account updates', () => {
  let recorder: ReturnType<typeof recordRequests> | undefined;
  afterEach(() => recorder?.restore());

  it('marks the company active, then the user, with one clock reading', async () => {
    writeSetting(SOFT_USER, { id: 'CloudUserActive', companyId: 'CloudTestCompany0002' });
    recorder = recordRequests();
    const before = Date.now();
    await markActive();
    const after = Date.now();

    expect(recorder.sent.map((request) => JSON.parse(request.body).tableName)).toEqual([
      'CRM_COMPANY',
      'CRM_SOFT_USER',
    ]);
    const company = await storedRow('CRM_COMPANY', 'CloudTestCompany0002');
    const user = await storedRow('CRM_SOFT_USER', 'CloudUserActive');
    expect(company.lastActive).toBeGreaterThanOrEqual(before);
    expect(company.lastActive).toBeLessThanOrEqual(after);
    expect([company.updateOn, user.lastActive, user.updateOn]).toEqual([
      company.lastActive,
      company.lastActive,
      company.lastActive,
    ]);
  });

  it('binds the device it is given, also when the row already holds it', async () => {
    await setUserDevice({ id: 'CloudUserActive' }, 'BoundDevice000000001');
    const first = await storedRow('CRM_SOFT_USER', 'CloudUserActive');
    expect(first).toMatchObject({ deviceId: 'BoundDevice000000001', phoneNo: '8100000007' });
    expect(first.updateOn).toBe(first.lastActive);

    recorder = recordRequests();
    await setUserDevice({ id: 'CloudUserActive' }, 'BoundDevice000000001');
    expect(JSON.parse(recorder.sent[0].body).columns.deviceId).toBe('BoundDevice000000001');
    expect((await storedRow('CRM_SOFT_USER', 'CloudUserActive')).deviceId).toBe(
      'BoundDevice000000001',
    );
  });
});

describe('with the directory unreachable', () => {
  it('gives empty lists and null answers, and updates finish without a word', async () => {
    installCloudSettings(standin.url, { directoryBaseUrl: await closedPortUrl() });
    writeSetting(SOFT_USER, { id: 'CloudUserFive', companyId: 'CloudTestCompany0001' });
    await expect(findCompanyUsers()).resolves.toEqual([]);
    await expect(findUsersByContact('CloudContact01')).resolves.toEqual([]);
    await expect(getSessionCompany()).resolves.toBeNull();
    await expect(findUsersByPhone('8100000001')).resolves.toBeNull();
    await expect(markActive()).resolves.toBeUndefined();
    await expect(setUserDevice({ id: 'CloudUserFive' }, 'D')).resolves.toBeUndefined();
  });

  it('treats a refused request as failed', async () => {
    // The stand-in answers 404 for a path under a base address it does not serve.
    installCloudSettings(standin.url, { directoryBaseUrl: standin.url + '/elsewhere' });
    await expect(findCompanyUsers()).resolves.toEqual([]);
    await expect(getSessionCompany()).resolves.toBeNull();
  });
});
