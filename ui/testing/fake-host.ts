// Test support: a stand-in for the host's script API inside jsdom or node, so modules that
// call the bridge or read the settings can run without the native host.
import type { HostScriptApi, OperationArgs } from '@/lib/bridge';
import type { AppSettings } from '@/lib/settings';

export const TEST_SETTINGS: AppSettings = {
  directoryBaseUrl: 'http://127.0.0.1:47810',
  firebase: {
    apiKey: '',
    authDomain: '',
    projectId: 'demo-tessaly',
    storageBucket: '',
    messagingSenderId: '',
    appId: '',
    measurementId: '',
  },
  firestoreEmulatorHost: '127.0.0.1:47810',
  whatsappBaseUrl: 'http://127.0.0.1:47810',
  whatsappPhoneNumberId: '100000000000001',
  whatsappAccessToken: 'test-token',
  defaultCompanyId: 'TessalyDemoCompany01',
};

export interface HostCall {
  operation: string;
  args: OperationArgs;
}

export type FakeHandler = (operation: string, args: OperationArgs) => unknown;

export interface FakeHost {
  /** Every call in the order it was made. */
  calls: HostCall[];
  /** Replaces the answering function; throw inside it to refuse a call. */
  answer(handler: FakeHandler): void;
  uninstall(): void;
}

/**
 * Installs `window.__TESSALY__` answering with `handler` (default: null for everything) and
 * recording each call. Settings are TEST_SETTINGS with the given overrides.
 */
export function installFakeHost(
  handler: FakeHandler = () => null,
  settings: Partial<AppSettings> = {},
): FakeHost {
  const calls: HostCall[] = [];
  let current = handler;
  const api: HostScriptApi = {
    label: 'main',
    settings: { ...TEST_SETTINGS, ...settings },
    invoke: async (operation, args) => {
      calls.push({ operation, args });
      return current(operation, args);
    },
  };
  (globalThis as { window?: unknown }).window ??= globalThis;
  window.__TESSALY__ = api;
  return {
    calls,
    answer: (next) => {
      current = next;
    },
    uninstall: () => {
      delete window.__TESSALY__;
    },
  };
}
