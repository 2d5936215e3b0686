// The two fixed tables of every company database and the gate that creates or extends them
// once per schema version.
import { createTable, type ColumnMap } from '@/storage/company-db';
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
 * Whether the base tables must be created or extended. When they must, the current schema
 * version is stored under the version key before anything is created.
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

/**
 * Creates or extends the base tables when the stored schema version is older. When creating
 * fails, the version stored before is put back, so the next start tries again, and the
 * error goes to the caller.
 */
export async function runSchemaGate(): Promise<void> {
  const before = localStorage.getItem(DB_VERSION_KEY);
  if (!schemaNeedsUpdate()) return;
  try {
    await createBaseTables();
  } catch (error) {
    if (before === null) localStorage.removeItem(DB_VERSION_KEY);
    else localStorage.setItem(DB_VERSION_KEY, before);
    throw error;
  }
}
