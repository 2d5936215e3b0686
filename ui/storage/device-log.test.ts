import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { Dexie } from 'dexie';
import {
  DEVICE_LOG_DATABASE,
  deviceIdFor,
  deviceLogDelete,
  deviceLogPut,
  openDeviceLog,
  registerDevice,
  type DeviceLogRow,
} from '@/storage/device-log';

const allEntries = async () => {
  const db = openDeviceLog();
  try {
    return await db.APP_LOG_HISTORY.orderBy('id').toArray();
  } finally {
    db.close();
  }
};

describe('Device log store', () => {
  beforeEach(async () => {
    await Dexie.delete(DEVICE_LOG_DATABASE);
  });

  it('declares database "marlo" with its three stores keyed by id and their indexes', async () => {
    const db = openDeviceLog();
    await db.open();
    expect(db.verno).toBe(20250210);
    const schema = Object.fromEntries(
      db.tables.map((t) => [
        t.name,
        [t.schema.primKey.keyPath, ...t.schema.indexes.map((i) => i.name)],
      ]),
    );
    expect(schema).toEqual({
      APP_LOG_HISTORY: ['id', 'iid', 'cid', 'updateOn'],
      CRM_SOFT_USER: ['id', 'appName', 'companyId', 'contactId', 'lastActive', 'updateOn'],
      CRM_COMPANY: ['id', 'appName', 'lastActive', 'updateOn'],
    });
    db.close();
  });

  it('gives empty text for an account never registered', async () => {
    expect(await deviceIdFor('I1')).toBe('');
  });

  it('put sets updateOn 0 on the caller record and replaces a row with the same id; delete of a missing row is no error', async () => {
    const row: DeviceLogRow = { id: 'D1', iid: 'I1', cid: 'C1', updateOn: 1234 };
    await deviceLogPut('APP_LOG_HISTORY', row);
    expect(row.updateOn).toBe(0);
    await deviceLogPut('APP_LOG_HISTORY', { id: 'D1', iid: 'I1', cid: 'C2' });
    expect(await allEntries()).toEqual([{ id: 'D1', iid: 'I1', cid: 'C2', updateOn: 0 }]);
    await deviceLogDelete('APP_LOG_HISTORY', 'missing');
    await deviceLogDelete('APP_LOG_HISTORY', 'D1');
    expect(await allEntries()).toEqual([]);
  });

  it('deviceIdFor picks the lowest id among entries of the account', async () => {
    await deviceLogPut('APP_LOG_HISTORY', { id: 'Dz', iid: 'I1', cid: 'C1' });
    await deviceLogPut('APP_LOG_HISTORY', { id: 'Da', iid: 'I1', cid: 'C1' });
    await deviceLogPut('APP_LOG_HISTORY', { id: 'D0', iid: 'I2', cid: 'C1' });
    expect(await deviceIdFor('I1')).toBe('Da');
  });

  it('registerDevice replaces the account entries locally, then mirrors remotely, leaving other accounts alone', async () => {
    await deviceLogPut('APP_LOG_HISTORY', { id: 'A1', iid: 'I1', cid: 'C1' });
    await deviceLogPut('APP_LOG_HISTORY', { id: 'A2', iid: 'I1', cid: 'C1' });
    await deviceLogPut('APP_LOG_HISTORY', { id: 'O1', iid: 'I2', cid: 'C1' });
    const putRemote = vi.fn(async () => {
      // The local steps are complete before the remote half starts.
      expect(await allEntries()).toEqual([
        { id: 'B1', iid: 'I1', cid: 'C1', updateOn: 0 },
        { id: 'O1', iid: 'I2', cid: 'C1', updateOn: 0 },
      ]);
    });
    expect(await registerDevice('B1', { iid: 'I1', companyId: 'C1' }, putRemote)).toBe('B1');
    expect(putRemote).toHaveBeenCalledWith('C1', 'B1', 'I1');
    expect(await deviceIdFor('I1')).toBe('B1');
  });

  it('registering the same Device id twice leaves one entry', async () => {
    const putRemote = vi.fn(async () => {});
    await registerDevice('B1', { iid: 7, companyId: 'C1' }, putRemote);
    await registerDevice('B1', { iid: 7, companyId: 'C1' }, putRemote);
    expect(await allEntries()).toEqual([{ id: 'B1', iid: 7, cid: 'C1', updateOn: 0 }]);
  });

  it('a failing remote half reaches the caller with the local entry already stored', async () => {
    const putRemote = vi.fn(async () => {
      throw new Error('unavailable');
    });
    await expect(registerDevice('B1', { iid: 'I1', companyId: 'C1' }, putRemote)).rejects.toThrow(
      'unavailable',
    );
    expect(await deviceIdFor('I1')).toBe('B1');
  });
});
