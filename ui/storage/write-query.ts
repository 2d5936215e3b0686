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

const placeholders = (row: Row) =>
  Object.keys(row)
    .map(() => '?')
    .join(', ');

/** "a" = ? AND "b" = ? for the filter's fields. */
const conditions = (filter: Row) =>
  Object.keys(filter)
    .map((name) => `${quoteIdentifier(name)} = ?`)
    .join(' AND ');

export class WriteQuery {
  constructor(readonly tableName: string) {}

  /** INSERT INTO "table" ("a", "b") */
  private insertInto(data: Row): string {
    if (!hasFields(data)) throw new Error(INVALID_INSERT_DATA);
    const columns = Object.keys(data).map((name) => quoteIdentifier(name));
    return `INSERT INTO ${quoteIdentifier(this.tableName)} (${columns.join(', ')})`;
  }

  getIQuery(data: Row): BuiltQuery {
    return {
      query: `${this.insertInto(data)} VALUES (${placeholders(data)})`,
      params: Object.values(data),
    };
  }

  /**
   * An INSERT of `data` that adds the row only while none matches `filter`, so that after an
   * UPDATE of the same row in one transaction the two store the row whether it existed or not.
   */
  /** One INSERT of several rows, each with the fields of the first, in its order. */
  getIQueryMany(rows: readonly Row[]): BuiltQuery {
    const [first] = rows;
    if (!hasFields(first)) throw new Error(INVALID_INSERT_DATA);
    const names = Object.keys(first);
    const tuple = `(${placeholders(first)})`;
    return {
      query: `${this.insertInto(first)} VALUES ${rows.map(() => tuple).join(', ')}`,
      params: rows.flatMap((row) => names.map((name) => row[name] ?? null)),
    };
  }

  getIQueryUnlessPresent(data: Row, filter: Row): BuiltQuery {
    const insert = this.insertInto(data);
    if (!hasFields(filter)) throw new Error(INVALID_UPDATE_FILTER);
    const table = quoteIdentifier(this.tableName);
    return {
      query: `${insert} SELECT ${placeholders(data)} WHERE NOT EXISTS (SELECT 1 FROM ${table} WHERE ${conditions(filter)})`,
      params: [...Object.values(data), ...Object.values(filter)],
    };
  }

  /** An INSERT of `data` that adds the row only while `condition` (SQL with its parameters) does not hold. */
  getIQueryUnless(data: Row, condition: BuiltQuery): BuiltQuery {
    return {
      query: `${this.insertInto(data)} SELECT ${placeholders(data)} WHERE NOT ${condition.query}`,
      params: [...Object.values(data), ...condition.params],
    };
  }

  getUQuery(data: Row, filter: Row): BuiltQuery {
    if (!hasFields(data)) throw new Error(INVALID_UPDATE_DATA);
    if (!hasFields(filter)) throw new Error(INVALID_UPDATE_FILTER);
    const assignments = Object.keys(data).map((name) => `${quoteIdentifier(name)} = ?`);
    return {
      query: `UPDATE ${quoteIdentifier(this.tableName)} SET ${assignments.join(', ')} WHERE ${conditions(filter)}`,
      params: [...Object.values(data), ...Object.values(filter)],
    };
  }
}
