// Builds INSERT and UPDATE statements from rows; table and field names are quoted identifiers
// and values always travel as parameters.
import { quoteIdentifier } from '@/storage/sql-identifier';

/** Named fields in statement order; values are texts, numbers or null. */
export type Row = Record<string, unknown>;

export interface BuiltQuery {
  query: string;
  params: unknown[];
}

export const INVALID_INSERT_DATA = 'Invalid data for INSERT query';
export const INVALID_UPDATE_DATA = 'Invalid data for UPDATE query';
export const INVALID_UPDATE_FILTER = 'Invalid filter for UPDATE query';

function hasFields(value: unknown): value is Row {
  return (
    typeof value === 'object' &&
    value !== null &&
    !Array.isArray(value) &&
    Object.keys(value).length > 0
  );
}

export class WriteQuery {
  constructor(readonly tableName: string) {}

  getIQuery(data: Row): BuiltQuery {
    if (!hasFields(data)) throw new Error(INVALID_INSERT_DATA);
    const names = Object.keys(data);
    const columns = names.map((name) => quoteIdentifier(name)).join(', ');
    const placeholders = names.map(() => '?').join(', ');
    return {
      query: `INSERT INTO ${quoteIdentifier(this.tableName)} (${columns}) VALUES (${placeholders})`,
      params: Object.values(data),
    };
  }

  /** An insert of `data` that takes effect only when no row matches `filter`. */
  getIfAbsentQuery(data: Row, filter: Row): BuiltQuery {
    if (!hasFields(data)) throw new Error(INVALID_INSERT_DATA);
    if (!hasFields(filter)) throw new Error(INVALID_UPDATE_FILTER);
    const table = quoteIdentifier(this.tableName);
    const names = Object.keys(data);
    const columns = names.map((name) => quoteIdentifier(name)).join(', ');
    const placeholders = names.map(() => '?').join(', ');
    const conditions = Object.keys(filter).map((name) => `${quoteIdentifier(name)} = ?`);
    return {
      query: `INSERT INTO ${table} (${columns}) SELECT ${placeholders} WHERE NOT EXISTS (SELECT 1 FROM ${table} WHERE ${conditions.join(' AND ')})`,
      params: [...Object.values(data), ...Object.values(filter)],
    };
  }

  getUQuery(data: Row, filter: Row): BuiltQuery {
    if (!hasFields(data)) throw new Error(INVALID_UPDATE_DATA);
    if (!hasFields(filter)) throw new Error(INVALID_UPDATE_FILTER);
    const assignments = Object.keys(data).map((name) => `${quoteIdentifier(name)} = ?`);
    const conditions = Object.keys(filter).map((name) => `${quoteIdentifier(name)} = ?`);
    return {
      query: `UPDATE ${quoteIdentifier(this.tableName)} SET ${assignments.join(', ')} WHERE ${conditions.join(' AND ')}`,
      params: [...Object.values(data), ...Object.values(filter)],
    };
  }
}
