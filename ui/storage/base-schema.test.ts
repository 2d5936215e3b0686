import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/lib/fake-host';
import {
  PRINT_CONFIG_COLUMNS,
  PRINT_CONFIG_COMPONENTS_COLUMNS,
  runSchemaGate,
  schemaNeedsUpdate,
} from '@/storage/base-schema';
import { DB_VERSION_KEY } from '@/storage/settings-store';

const CREATE_CONFIG =
  'CREATE TABLE IF NOT EXISTS PRINT_CONFIG (id TEXT PRIMARY KEY NOT NULL, cid TEXT, configName TEXT, configType TEXT, ' +
  'w INTEGER, h INTEGER, bg TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT)';
const CREATE_COMPONENTS =
  'CREATE TABLE IF NOT EXISTS PRINT_CONFIG_COMPONENTS (id TEXT PRIMARY KEY NOT NULL , cid TEXT, confId TEXT, type TEXT, ' +
  'cname TEXT, content TEXT, x INTEGER, y INTEGER, w INTEGER, size INTEGER, color TEXT, font TEXT, show TEXT, ' +
  'label TEXT, createOn INTEGER, modifyOn INTEGER, updateOn INTEGER, isActive TEXT)';

describe('schema-version gate', () => {
  let host: FakeHost;
  let failOn: string | undefined;

  beforeEach(() => {
    localStorage.clear();
    failOn = undefined;
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') return args.db;
      if (failOn && String(args.query).includes(failOn)) throw new Error('disk I/O error');
      // PRAGMA table_info answers with every column of the table just created.
      if (operation === 'plugin:sql|select') {
        const map = String(args.query).includes('COMPONENTS') ? PRINT_CONFIG_COMPONENTS_COLUMNS : PRINT_CONFIG_COLUMNS;
        return Object.keys(map).map((name) => ({ name }));
      }
      return [0, 0];
    });
  });
  afterEach(() => host.uninstall());

  const creates = () =>
    host.calls.map((c) => String(c.args.query ?? '')).filter((q) => q.startsWith('CREATE'));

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
  ])('stored version %s', async (_name, stored, needed, after) => {
    if (stored !== null) localStorage.setItem(DB_VERSION_KEY, stored);
    expect(schemaNeedsUpdate()).toBe(needed);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe(after);
  });

  it('creates PRINT_CONFIG, then PRINT_CONFIG_COMPONENTS, with the exact statements', async () => {
    await runSchemaGate();
    expect(creates()).toEqual([CREATE_CONFIG, CREATE_COMPONENTS]);
    expect(host.calls.some((c) => String(c.args.query).startsWith('alter'))).toBe(false);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
  });

  it('does nothing once the version is current', async () => {
    localStorage.setItem(DB_VERSION_KEY, '20250710');
    await runSchemaGate();
    expect(host.calls).toEqual([]);
  });

  it.each([
    ['absent before', null],
    ['older before', '20240101'],
  ])('a failing first table stops the gate, skips the second and restores the version (%s)', async (_n, before) => {
    if (before !== null) localStorage.setItem(DB_VERSION_KEY, before);
    failOn = 'PRINT_CONFIG (';
    await expect(runSchemaGate()).rejects.toThrow('disk I/O error');
    expect(creates()).toEqual([CREATE_CONFIG]);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe(before);
  });
});
