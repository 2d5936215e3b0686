// The remote document store operations against the stand-in's Firestore subset, read back
// through the real Firestore Lite client.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { collection, doc, getDoc, getDocs, query, setDoc, where } from 'firebase/firestore/lite';
import { startStandin, type Standin } from '../support/services';
import {
  cloudSeed,
  installCloudSettings,
  installMemoryLocalStorage,
  recordRequests,
} from './cloud-env';
import { APP_COMPANY_DETAIL, SOFT_USER, readSetting, writeSetting } from '@/storage/settings-store';
import { companyDocOf } from '@/cloud/firestore-client';
import {
  INVALID_DOCUMENT_ID,
  companyDetail,
  putDeviceLog,
  readDoc,
  snapshotToList,
} from '@/cloud/remote-store';

const COMPANY = 'CloudTestCompany0001';
let standin: Standin;

beforeAll(async () => {
  installMemoryLocalStorage();
  standin = await startStandin({ seed: cloudSeed });
  // The Firestore client is made once per module, so every test here uses this stand-in.
  installCloudSettings(standin.url, { defaultCompanyId: COMPANY });
});
afterAll(async () => {
  await standin?.stop();
});
beforeEach(() => localStorage.clear());

function deviceLog(companyId: string) {
  return collection(companyDocOf(companyId), 'APP_LOG_HISTORY');
}

async function deviceLogOf(companyId: string, iid: string) {
  return snapshotToList(await getDocs(query(deviceLog(companyId), where('iid', '==', iid))));
}

describe('readDoc and snapshotToList', () => {
  it('reads a document as its fields plus its id, and a missing one as an empty record', async () => {
    await expect(readDoc('APP_COMPANY_DETAIL', COMPANY)).resolves.toEqual({
      companyName: 'Cloud One',
      updateOn: 1765800000000,
      id: COMPANY,
    });
    await expect(readDoc('APP_COMPANY_DETAIL', 'NoSuchDocument000001')).resolves.toEqual({});
  });

  it('turns a query result with no documents into an empty list', async () => {
    await expect(deviceLogOf(COMPANY, 'NobodyIid')).resolves.toEqual([]);
  });
});

describe('putDeviceLog', () => {
  it("leaves exactly one document for the account, the new one, and nobody else's are touched", async () => {
    expect((await deviceLogOf(COMPANY, 'CloudIid01')).map((d) => d.id)).toHaveLength(3);
    const before = Date.now();
    await putDeviceLog(COMPANY, 'NewDevice00000000001', 'CloudIid01');

    const [only, ...rest] = await deviceLogOf(COMPANY, 'CloudIid01');
    expect(rest).toEqual([]);
    expect(Object.keys(only).sort()).toEqual(['cid', 'id', 'iid', 'updateOn']);
    expect(only).toMatchObject({ id: 'NewDevice00000000001', iid: 'CloudIid01', cid: COMPANY });
    expect(only.updateOn).toBeGreaterThanOrEqual(before);

    expect((await deviceLogOf(COMPANY, 'CloudIid02')).map((d) => d.id)).toEqual([
      'OtherAccountDevice01',
    ]);
    expect((await deviceLogOf('CloudTestCompany0002', 'CloudIid01')).map((d) => d.id)).toEqual([
      'OtherCompanyDevice01',
    ]);
  });

  it('writes again the device it deleted when that device was among the found ones', async () => {
    await setDoc(doc(deviceLog(COMPANY), 'RepeatDevice00000001'), {
      iid: 'CloudIid09',
      extra: 'old',
      updateOn: 1,
    });
    await setDoc(doc(deviceLog(COMPANY), 'RepeatDevice00000002'), {
      iid: 'CloudIid09',
      updateOn: 2,
    });
    await putDeviceLog(COMPANY, 'RepeatDevice00000001', 'CloudIid09');
    const list = await deviceLogOf(COMPANY, 'CloudIid09');
    expect(list).toHaveLength(1);
    expect(list[0]).not.toHaveProperty('extra');
    expect(list[0]).toMatchObject({ id: 'RepeatDevice00000001', cid: COMPANY });
  });

  it('writes the first document of an account that has none, for a numeric iid too', async () => {
    await putDeviceLog('CloudTestCompany0003', 'FirstDevice000000001', 77);
    const snapshot = await getDoc(doc(deviceLog('CloudTestCompany0003'), 'FirstDevice000000001'));
    expect(snapshot.data()).toMatchObject({ iid: 77, cid: 'CloudTestCompany0003' });
  });

  it.each([
    { companyId: COMPANY, deviceId: '' },
    { companyId: COMPANY, deviceId: 'A/APP_LOG_HISTORY/B' },
    { companyId: 'CloudTestCompany0001/APP_LOG_HISTORY/X', deviceId: 'D1' },
    { companyId: '', deviceId: 'D1' },
  ])(
    'refuses ids that are not one path segment before deleting anything ($companyId, $deviceId)',
    async (ids) => {
      await setDoc(doc(deviceLog(COMPANY), 'KeptDevice0000000001'), {
        iid: 'CloudIid10',
        updateOn: 1,
      });
      await expect(putDeviceLog(ids.companyId, ids.deviceId, 'CloudIid10')).rejects.toThrow(
        INVALID_DOCUMENT_ID,
      );
      expect((await deviceLogOf(COMPANY, 'CloudIid10')).map((d) => d.id)).toEqual([
        'KeptDevice0000000001',
      ]);
    },
  );
});

describe('companyDetail', () => {
  let recorder: ReturnType<typeof recordRequests>;
  beforeEach(() => (recorder = recordRequests()));
  afterEach(() => recorder.restore());

  it('answers from the cache without a request while the cache holds fields', async () => {
    writeSetting(APP_COMPANY_DETAIL, { companyName: 'Cached', id: COMPANY });
    await expect(companyDetail()).resolves.toEqual({ companyName: 'Cached', id: COMPANY });
    expect(recorder.sent).toEqual([]);
  });

  it('fetches and caches the detail of the session company', async () => {
    await expect(companyDetail()).resolves.toMatchObject({ companyName: 'Cloud One', id: COMPANY });
    expect(readSetting(APP_COMPANY_DETAIL)).toMatchObject({
      companyName: 'Cloud One',
      id: COMPANY,
    });
    expect(recorder.sent).toHaveLength(1);
    await companyDetail();
    expect(recorder.sent).toHaveLength(1);
  });

  it('caches a missing detail as an empty record and fetches again until it exists', async () => {
    const company = 'CloudDetailLater0001';
    writeSetting(SOFT_USER, { id: 'U', companyId: company });
    await expect(companyDetail()).resolves.toEqual({});
    expect(readSetting(APP_COMPANY_DETAIL)).toEqual({});
    await expect(companyDetail()).resolves.toEqual({});
    expect(recorder.sent).toHaveLength(2);

    await setDoc(doc(companyDocOf(company), 'APP_COMPANY_DETAIL', company), {
      companyName: 'Later',
    });
    await expect(companyDetail()).resolves.toEqual({ companyName: 'Later', id: company });
    const sentSoFar = recorder.sent.length;
    await companyDetail();
    expect(recorder.sent).toHaveLength(sentSoFar);
  });
});
