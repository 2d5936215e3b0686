// The remote document store with nothing answering: its errors reach the caller.
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { setLogLevel } from 'firebase/firestore/lite';
import { closedPortUrl, installCloudSettings, installMemoryLocalStorage } from './cloud-env';
import { APP_COMPANY_DETAIL, readSetting, writeSetting } from '@/storage/settings-store';
import { companyDetail, putDeviceLog, readDoc } from '@/cloud/remote-store';

beforeAll(async () => {
  // The client logs each failed call; the failures are what these tests expect.
  setLogLevel('silent');
  installMemoryLocalStorage();
  const nowhere = await closedPortUrl();
  installCloudSettings(nowhere, { defaultCompanyId: 'CloudTestCompany0001' });
});
beforeEach(() => localStorage.clear());

describe('with the document store unreachable', () => {
  it('rejects reads and device log writes', async () => {
    await expect(readDoc('APP_COMPANY_DETAIL', 'CloudTestCompany0001')).rejects.toThrow();
    await expect(
      putDeviceLog('CloudTestCompany0001', 'NewDevice00000000001', 'CloudIid01'),
    ).rejects.toThrow();
  });

  it('rejects a company detail fetch and leaves the cache as it was', async () => {
    writeSetting(APP_COMPANY_DETAIL, {});
    await expect(companyDetail()).rejects.toThrow();
    expect(readSetting(APP_COMPANY_DETAIL)).toEqual({});
  });
});
