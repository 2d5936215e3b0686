// The interface settings the host read from settings.json and handed to the page.
import { MISSING_HOST_MESSAGE } from '@/lib/bridge';

/** The seven values of the Cloud Firestore project configuration. */
export interface FirebaseProjectConfig {
  apiKey: string;
  authDomain: string;
  projectId: string;
  storageBucket: string;
  messagingSenderId: string;
  appId: string;
  measurementId: string;
}

export interface AppSettings {
  /** Scheme and host of the account directory's function endpoints. */
  directoryBaseUrl: string;
  firebase: FirebaseProjectConfig;
  /** "host:port" of a Firestore emulator; empty for the real service. */
  firestoreEmulatorHost: string;
  whatsappBaseUrl: string;
  whatsappPhoneNumberId: string;
  /** A secret: never log it or show it. */
  whatsappAccessToken: string;
  /** The company used while no session user is stored. */
  defaultCompanyId: string;
}

export function appSettings(): AppSettings {
  const api = typeof window === 'undefined' ? undefined : window.__TESSALY__;
  if (!api) throw new Error(MISSING_HOST_MESSAGE);
  return api.settings as AppSettings;
}
