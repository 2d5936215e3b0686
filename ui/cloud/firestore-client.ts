// The Cloud Firestore client, created once with the project configuration from the interface
// settings, and the company documents everything else lives under.
import { initializeApp } from 'firebase/app';
import {
  connectFirestoreEmulator,
  doc,
  getFirestore,
  setLogLevel,
  type DocumentReference,
  type Firestore,
} from 'firebase/firestore/lite';
import { appSettings } from '@/lib/settings';
import { sessionCompanyId } from '@/storage/settings-store';

/** The root collection: one document per company. */
export const ROOT_COLLECTION = 'TESSALY';

/** Collections under a company document; each name is its own value. */
export const COLLECTIONS = {
  APP_COMPANY_DETAIL: 'APP_COMPANY_DETAIL',
  APP_LOG_HISTORY: 'APP_LOG_HISTORY',
  APP_IDS: 'APP_IDS',
  PRINT_CONFIG: 'PRINT_CONFIG',
  PRINT_CONFIG_COMPONENTS: 'PRINT_CONFIG_COMPONENTS',
} as const;

export type CollectionName = keyof typeof COLLECTIONS;

export const BAD_EMULATOR_HOST = 'The Firestore emulator host setting must have the form host:port';

let client: Firestore | undefined;

function emulatorAddress(setting: string): { host: string; port: number } {
  const colon = setting.lastIndexOf(':');
  const port = Number(setting.slice(colon + 1));
  if (colon <= 0 || !Number.isInteger(port) || port <= 0 || port > 65535)
    throw new Error(BAD_EMULATOR_HOST);
  return { host: setting.slice(0, colon), port };
}

/** The client: made on the first call, the same one afterwards. */
export function ensureFirestore(): Firestore {
  if (client) return client;
  const settings = appSettings();
  // The client's own console messages quote request addresses, which carry the API key.
  setLogLevel('silent');
  const firestore = getFirestore(initializeApp(settings.firebase));
  if (settings.firestoreEmulatorHost) {
    const { host, port } = emulatorAddress(settings.firestoreEmulatorHost);
    connectFirestoreEmulator(firestore, host, port);
  }
  client = firestore;
  return firestore;
}

/** TESSALY/{companyId}; nothing is sent. */
export function companyDocOf(companyId: string): DocumentReference {
  return doc(ensureFirestore(), ROOT_COLLECTION, companyId);
}

/** The session company's document; nothing is sent. */
export function companyDoc(): DocumentReference {
  return companyDocOf(sessionCompanyId());
}
