// The two fixed tables of every company database and the gate that creates or extends them
// once per schema version and company database. Each company database records the version its
// tables were brought to in SQLite's user_version, so a second company signing in on the same
// installation gets its tables too. The installation-wide version key is still written, as
// earlier builds read it.
import { createTable, execSql, selectSql, type ColumnMap } from '@/storage/company-db';
import { DB_VERSION_KEY } from '@/storage/settings-store';

export const PRINT_CONFIG = 'PRINT_CONFIG';
export const PRINT_CONFIG_COMPONENTS = 'PRINT_CONFIG_COMPONENTS';

export const PRINT_CONFIG_COLUMNS: ColumnMap = {
  id: 'TEXT PRIMARY KEY NOT NULL',
  cid: 'TEXT',
  configName: 'TEXT',
  configType: 'TEXT',
  w: 'INTEGER',
  h: 'INTEGER',
  bg: 'TEXT',
  createOn: 'INTEGER',
  modifyOn: 'INTEGER',
  updateOn: 'INTEGER',
  isActive: 'TEXT',
};

export const PRINT_CONFIG_COMPONENTS_COLUMNS: ColumnMap = {
  id: 'TEXT PRIMARY KEY NOT NULL ',
  cid: 'TEXT',
  confId: 'TEXT',
  type: 'TEXT',
  cname: 'TEXT',
  content: 'TEXT',
  x: 'INTEGER',
  y: 'INTEGER',
  w: 'INTEGER',
  size: 'INTEGER',
  color: 'TEXT',
  font: 'TEXT',
  show: 'TEXT',
  label: 'TEXT',
  createOn: 'INTEGER',
  modifyOn: 'INTEGER',
  updateOn: 'INTEGER',
  isActive: 'TEXT',
};

export const SCHEMA_VERSION = 20250710;

/**
 * Whether the installation's version key is older than the current schema version; when it is,
 * the current version is stored under the key.
 */
export function schemaNeedsUpdate(): boolean {
  const stored = localStorage.getItem(DB_VERSION_KEY);
  // parseInt reads a leading decimal integer: leading blanks, an optional sign, digits.
  const older = stored === null || stored === '' || SCHEMA_VERSION > Number.parseInt(stored, 10);
  if (older) localStorage.setItem(DB_VERSION_KEY, String(SCHEMA_VERSION));
  return older;
}

/** PRINT_CONFIG, then (only when that succeeded) PRINT_CONFIG_COMPONENTS. */
export async function createBaseTables(): Promise<void> {
  await createTable(PRINT_CONFIG, PRINT_CONFIG_COLUMNS);
  await createTable(PRINT_CONFIG_COMPONENTS, PRINT_CONFIG_COMPONENTS_COLUMNS);
}

/** The schema version the session company's database was brought to; 0 for one never gated. */
export async function companySchemaVersion(): Promise<number> {
  const [row] = await selectSql<{ user_version: unknown }>('PRAGMA user_version');
  return Number(row?.user_version ?? 0) || 0;
}

/**
 * Creates or extends the base tables of the session company's database when that database
 * records an older schema version (one query when it is current), then records the current one.
 * When reading or creating fails, nothing is recorded, the version key is put back as it was, so
 * the next sign-in tries again, and the error goes to the caller.
 */
export async function runSchemaGate(): Promise<void> {
  const before = localStorage.getItem(DB_VERSION_KEY);
  schemaNeedsUpdate(); // keeps the installation's key current for earlier builds, which go by it alone
  try {
    if ((await companySchemaVersion()) >= SCHEMA_VERSION) return;
    await createBaseTables();
    await execSql(`PRAGMA user_version = ${SCHEMA_VERSION}`);
  } catch (error) {
    if (before === null) localStorage.removeItem(DB_VERSION_KEY);
    else localStorage.setItem(DB_VERSION_KEY, before);
    throw error;
  }
}
