// The Device log store: which Device id this installation uses for each account that signed
// in here. Object storage that outlives sign-outs; every operation opens its own handle.
import { Dexie, type Table } from 'dexie';

export const DEVICE_LOG_DATABASE = 'marlo';
export const DEVICE_LOG_VERSION = 20250210;

export const DEVICE_LOG_STORES = {
  APP_LOG_HISTORY: '&id, iid, cid, updateOn',
  CRM_SOFT_USER: '&id, appName, companyId, contactId, lastActive, updateOn',
  CRM_COMPANY: '&id, appName, lastActive, updateOn',
} as const;

export type DeviceLogStore = keyof typeof DEVICE_LOG_STORES;

export type AccountKey = string | number;

export interface DeviceLogRow {
  id: string | number;
  updateOn?: number;
  [field: string]: unknown;
}

/** One row of APP_LOG_HISTORY. */
export interface DeviceLogEntry extends DeviceLogRow {
  /** The Device id. */
  id: string;
  /** The account the Device id belongs to. */
  iid: AccountKey;
  /** The account's company. */
  cid: string;
  updateOn: number;
}

/** The account user record fields that registering a device reads. */
export interface DeviceOwner {
  iid?: AccountKey;
  companyId?: string;
}

/** The remote half: replaces the company's remote log entries of `iid` by one named deviceId. */
export type PutDeviceLog = (companyId: string, deviceId: string, iid: AccountKey) => Promise<void>;

type DeviceLogDatabase = Dexie & {
  [store in DeviceLogStore]: Table<DeviceLogRow, string | number>;
};

/** A new handle; the database is opened (created, upgraded) on its first use. */
export function openDeviceLog(): DeviceLogDatabase {
  const db = new Dexie(DEVICE_LOG_DATABASE) as DeviceLogDatabase;
  db.version(DEVICE_LOG_VERSION).stores(DEVICE_LOG_STORES);
  return db;
}

async function withDeviceLog<T>(work: (db: DeviceLogDatabase) => Promise<T>): Promise<T> {
  const db = openDeviceLog();
  try {
    return await work(db);
  } finally {
    db.close();
  }
}

/** Sets `updateOn` of the caller's row to 0, then stores it, replacing a row with the same id. */
export function deviceLogPut(store: DeviceLogStore, row: DeviceLogRow): Promise<void> {
  row.updateOn = 0;
  return withDeviceLog(async (db) => {
    await db.table(store).put(row);
  });
}

/** Deletes the row with that id; a missing row is no error. */
export function deviceLogDelete(store: DeviceLogStore, id: string | number): Promise<void> {
  return withDeviceLog((db) => db.table(store).delete(id));
}

function entriesOf(iid: AccountKey): Promise<DeviceLogRow[]> {
  return withDeviceLog((db) => db.APP_LOG_HISTORY.where('iid').equals(iid).toArray());
}

/** The Device id this installation holds for the account, or empty text. */
export async function deviceIdFor(iid: AccountKey): Promise<string> {
  const [first] = await entriesOf(iid);
  return first ? String(first.id) : '';
}

/**
 * Records deviceId as the account's Device id: drops the account's earlier local entries one by
 * one, stores the new one, and only then mirrors it to the company's remote device log through
 * `putDeviceLog`, which the caller supplies (storage knows nothing of the remote store).
 */
export async function registerDevice(
  deviceId: string,
  user: DeviceOwner,
  putDeviceLog: PutDeviceLog,
): Promise<string> {
  const iid = user.iid as AccountKey;
  const companyId = user.companyId as string;
  const entry: DeviceLogEntry = { id: deviceId, iid, cid: companyId, updateOn: Date.now() };
  for (const old of await entriesOf(iid)) {
    await deviceLogDelete('APP_LOG_HISTORY', old.id);
  }
  await deviceLogPut('APP_LOG_HISTORY', entry);
  await putDeviceLog(companyId, deviceId, iid);
  return deviceId;
}
