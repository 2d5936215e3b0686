import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import {
  APP_COMPANY,
  APP_COMPANY_DETAIL,
  DB_VERSION_KEY,
  SOFT_USER,
  clearSessionSettings,
  readSetting,
  sessionCompanyId,
  sessionUserId,
  writeSetting,
} from '@/storage/settings-store';

describe('Settings store', () => {
  let host: FakeHost;
  beforeEach(() => {
    localStorage.clear();
    host = installFakeHost(undefined, { defaultCompanyId: 'DefaultCompany000001' });
  });
  afterEach(() => host.uninstall());

  it('uses the documented keys', () => {
    expect([SOFT_USER, APP_COMPANY, APP_COMPANY_DETAIL, DB_VERSION_KEY]).toEqual([
      'tessaly.softuser',
      'tessaly.appcompany',
      'tessaly.appcompany1',
      'tessaly.dbversion',
    ]);
  });

  it('stores JSON text and reads it back; a key never written reads as an empty record', () => {
    expect(readSetting('tessaly.never')).toEqual({});
    writeSetting(APP_COMPANY, { id: 'C1', lastActive: 5 });
    expect(localStorage.getItem(APP_COMPANY)).toBe('{"id":"C1","lastActive":5}');
    expect(readSetting(APP_COMPANY)).toEqual({ id: 'C1', lastActive: 5 });
    writeSetting(APP_COMPANY, [1, 'two']);
    expect(readSetting(APP_COMPANY)).toEqual([1, 'two']);
  });

  it('keeps a key readable when asked to store undefined', () => {
    writeSetting(APP_COMPANY, undefined);
    expect(readSetting(APP_COMPANY)).toBeNull();
  });

  it('fails with the parser error on stored text that is not JSON, and so do the session getters', () => {
    localStorage.setItem(SOFT_USER, '{broken');
    expect(() => readSetting(SOFT_USER)).toThrow(SyntaxError);
    expect(() => sessionCompanyId()).toThrow(SyntaxError);
    expect(() => sessionUserId()).toThrow(SyntaxError);
  });

  it.each([
    ['no session user', undefined, 'DefaultCompany000001', ''],
    ['an empty record', {}, 'DefaultCompany000001', ''],
    ['a list', ['x'], 'DefaultCompany000001', ''],
    ['a session user', { id: 'U1', companyId: 'C1' }, 'C1', 'U1'],
    ['a user without company', { id: 'U1' }, '', 'U1'],
  ])('session getters with %s', (_name, stored, company, user) => {
    if (stored !== undefined) writeSetting(SOFT_USER, stored);
    expect(sessionCompanyId()).toBe(company);
    expect(sessionUserId()).toBe(user);
  });

  it('reads the session user afresh at every call', () => {
    writeSetting(SOFT_USER, { id: 'U1', companyId: 'C1' });
    expect(sessionCompanyId()).toBe('C1');
    writeSetting(SOFT_USER, { id: 'U2', companyId: 'C2' });
    expect(sessionCompanyId()).toBe('C2');
  });

  it('clearSessionSettings removes the session keys and keeps the schema version and others', () => {
    for (const key of [SOFT_USER, APP_COMPANY, APP_COMPANY_DETAIL, 'other'])
      writeSetting(key, { id: key });
    localStorage.setItem(DB_VERSION_KEY, '20250710');
    clearSessionSettings();
    expect(
      [SOFT_USER, APP_COMPANY, APP_COMPANY_DETAIL].map((k) => localStorage.getItem(k)),
    ).toEqual([null, null, null]);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
    expect(readSetting('other')).toEqual({ id: 'other' });
    expect(sessionCompanyId()).toBe('DefaultCompany000001');
  });
});
