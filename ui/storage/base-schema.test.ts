import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import {
  PRINT_CONFIG_COLUMNS,
  PRINT_CONFIG_COMPONENTS_COLUMNS,
  runSchemaGate,
  schemaNeedsUpdate,
} from '@/storage/base-schema';
import { DB_VERSION_KEY } from '@/storage/settings-store';

const CREATE_CONFIG =
  'CREATE TABLE IF NOT EXISTS "PRINT_CONFIG" ("id" TEXT PRIMARY KEY NOT NULL, "cid" TEXT, "configName" TEXT, ' +
  '"configType" TEXT, "w" INTEGER, "h" INTEGER, "bg" TEXT, "createOn" INTEGER, "modifyOn" INTEGER, ' +
  '"updateOn" INTEGER, "isActive" TEXT)';
const CREATE_COMPONENTS =
  'CREATE TABLE IF NOT EXISTS "PRINT_CONFIG_COMPONENTS" ("id" TEXT PRIMARY KEY NOT NULL , "cid" TEXT, "confId" TEXT, ' +
  '"type" TEXT, "cname" TEXT, "content" TEXT, "x" INTEGER, "y" INTEGER, "w" INTEGER, "size" INTEGER, "color" TEXT, ' +
  '"font" TEXT, "show" TEXT, "label" TEXT, "createOn" INTEGER, "modifyOn" INTEGER, "updateOn" INTEGER, "isActive" TEXT)';
const READ_VERSION = 'PRAGMA user_version';
const RECORD_VERSION = 'PRAGMA user_version = 20250710';

describe('installation version key', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ['absent', null, true, '20250710'],
    ['empty', '', true, '20250710'],
    ['an older number', '20250101', true, '20250710'],
    ['an older number followed by other text', ' +20250709abc', true, '20250710'],
    ['a negative number', '-5', true, '20250710'],
    ['the current version', '20250710', false, '20250710'],
    ['a newer version', '20260101', false, '20260101'],
    ['text that is not a number', 'v2', false, 'v2'],
    ['blanks only', '   ', false, '   '],
  ])('stored version %s', (_name, stored, older, after) => {
    if (stored !== null) localStorage.setItem(DB_VERSION_KEY, stored);
    expect(schemaNeedsUpdate()).toBe(older);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe(after);
  });
});

describe('schema gate of the session company database', () => {
  let host: FakeHost;
  let failOn: string | undefined;
  /** The user_version the company database answers. */
  let companyVersion: number;

  beforeEach(() => {
    localStorage.clear();
    failOn = undefined;
    companyVersion = 0;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') return args.db;
      const query = String(args.query);
      if (failOn && query.includes(failOn)) throw new Error('disk I/O error');
      if (query === READ_VERSION) return [{ user_version: companyVersion }];
      // PRAGMA table_info answers with every column of the table just created.
      if (operation === 'plugin:sql|select') {
        const map = query.includes('COMPONENTS')
          ? PRINT_CONFIG_COMPONENTS_COLUMNS
          : PRINT_CONFIG_COLUMNS;
        return Object.keys(map).map((name) => ({ name }));
      }
      return [0, 0];
    });
  });
  afterEach(() => host.uninstall());

  const statements = () =>
    host.calls.filter((c) => c.operation !== 'plugin:sql|load').map((c) => String(c.args.query));
  const creates = () => statements().filter((q) => q.startsWith('CREATE'));

  it.each([
    ['a new installation', null],
    ['an installation whose key another company already made current', '20250710'],
    ['an installation of an earlier build', '20250101'],
  ])(
    'on %s, creates PRINT_CONFIG, then PRINT_CONFIG_COMPONENTS, and records the version in the database',
    async (_n, key) => {
      if (key !== null) localStorage.setItem(DB_VERSION_KEY, key);
      await runSchemaGate();
      expect(creates()).toEqual([CREATE_CONFIG, CREATE_COMPONENTS]);
      expect(statements().some((q) => q.startsWith('alter'))).toBe(false);
      expect(statements().at(0)).toBe(READ_VERSION);
      expect(statements().at(-1)).toBe(RECORD_VERSION);
      expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
    },
  );

  it.each([
    ['current', 20250710],
    ['newer', 20260101],
  ])(
    'only reads the version of a database whose tables are %s, and keeps the key current',
    async (_n, version) => {
      companyVersion = version;
      await runSchemaGate();
      expect(statements()).toEqual([READ_VERSION]);
      expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
    },
  );

  it.each([
    ['a failing version read creates nothing', null, READ_VERSION, []],
    ['a failing first table skips the second', null, 'PRINT_CONFIG" (', [CREATE_CONFIG]],
    ['a failing first table skips the second', '20240101', 'PRINT_CONFIG" (', [CREATE_CONFIG]],
  ])('%s, records nothing and restores the key %j', async (_n, before, failing, created) => {
    if (before !== null) localStorage.setItem(DB_VERSION_KEY, before);
    failOn = failing;
    await expect(runSchemaGate()).rejects.toThrow('disk I/O error');
    expect(creates()).toEqual(created);
    expect(statements()).not.toContain(RECORD_VERSION);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe(before);
  });
});
