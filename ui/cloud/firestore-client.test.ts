import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';

const connectFirestoreEmulator = vi.fn();
vi.mock('firebase/firestore/lite', async (importOriginal) => ({
  ...(await importOriginal<typeof import('firebase/firestore/lite')>()),
  connectFirestoreEmulator: (...args: unknown[]) => connectFirestoreEmulator(...args),
}));

describe('Firestore client', () => {
  let host: FakeHost;
  beforeEach(() => {
    vi.resetModules();
    connectFirestoreEmulator.mockClear();
    localStorage.clear();
  });
  afterEach(() => host.uninstall());

  it('is created once, pointed at the configured emulator, and reused', async () => {
    host = installFakeHost(undefined, { firestoreEmulatorHost: '127.0.0.1:47999' });
    const { ensureFirestore } = await import('@/cloud/firestore-client');
    const first = ensureFirestore();
    expect(ensureFirestore()).toBe(first);
    expect(connectFirestoreEmulator).toHaveBeenCalledTimes(1);
    expect(connectFirestoreEmulator).toHaveBeenCalledWith(first, '127.0.0.1', 47999);
    expect(first.app.options.projectId).toBe('demo-tessaly');
  });

  it('talks to the real service when no emulator host is set', async () => {
    host = installFakeHost(undefined, { firestoreEmulatorHost: '' });
    const { ensureFirestore } = await import('@/cloud/firestore-client');
    ensureFirestore();
    expect(connectFirestoreEmulator).not.toHaveBeenCalled();
  });

  it('refuses an emulator host without a port', async () => {
    host = installFakeHost(undefined, { firestoreEmulatorHost: 'localhost' });
    const { ensureFirestore, BAD_EMULATOR_HOST } = await import('@/cloud/firestore-client');
    expect(() => ensureFirestore()).toThrow(BAD_EMULATOR_HOST);
  });

  it('addresses company documents under TESSALY, the session company by default', async () => {
    host = installFakeHost(undefined, { defaultCompanyId: 'DefaultCompany000001' });
    const { companyDoc, companyDocOf } = await import('@/cloud/firestore-client');
    expect(companyDoc().path).toBe('TESSALY/DefaultCompany000001');
    writeSetting(SOFT_USER, { id: 'U1', companyId: 'C1' });
    expect(companyDoc().path).toBe('TESSALY/C1');
    expect(companyDocOf('Other').path).toBe('TESSALY/Other');
  });
});
