// Builds SELECT statements step by step and runs them on the company database. Each chain
// method checks its argument first: a bad one raises and leaves the builder unchanged. Table
// names (of `from` and of joins) go into the statement as quoted identifiers; columns, conditions,
// grouping and order are clause text, in which callers quote the names they put.
import { selectSql } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';
import type { BuiltQuery } from '@/storage/write-query';

export const SELECT_MESSAGES = {
  columns: 'Columns must be a non-empty string or array',
  table: 'Table name must be a non-empty string',
  joinTable: 'Join table must be a non-empty string',
  joinCondition: 'Join condition must be a non-empty string',
  where: 'Where clause must be a non-empty string',
  params: 'Params must be an array',
  groupBy: 'Group By columns must be a non-empty string or array',
  orderBy: 'Order By clauses must be a non-empty string or array',
  limit: 'Limit must be a non-negative integer',
  offset: 'Offset must be a non-negative integer',
  tableRequired: 'Table name is required',
  offsetWithoutLimit: 'OFFSET requires LIMIT to be set',
} as const;

export interface Join {
  type: 'INNER JOIN' | 'LEFT JOIN' | 'RIGHT JOIN';
  table: string;
  condition: string;
}

type TextOrList = string | string[];

const isFilledText = (value: unknown): value is string =>
  typeof value === 'string' && value.trim() !== '';

/** A text or a list of texts, neither empty, as a list; undefined when invalid. */
function textList(value: unknown): string[] | undefined {
  if (typeof value === 'string') return value === '' ? undefined : [value];
  if (Array.isArray(value)) return value.length === 0 ? undefined : value.map(String);
  return undefined;
}

const isCount = (value: unknown): value is number =>
  Number.isInteger(value) && (value as number) >= 0;

export class SelectQuery {
  columns = '*';
  tblName = '';
  joins: Join[] = [];
  whereClause = '';
  whereParams: unknown[] = [];
  groupByColumns: string[] = [];
  orderByClauses: string[] = [];
  limitCount: number | undefined = undefined;
  offsetCount: number | undefined = undefined;

  /** Blank text, or a blank entry of a list, would leave the statement without its columns. */
  select(columns: TextOrList): this {
    const list = textList(columns);
    if (!list || !list.every(isFilledText)) throw new Error(SELECT_MESSAGES.columns);
    this.columns = list.join(', ');
    return this;
  }

  from(table: string): this {
    if (!isFilledText(table)) throw new Error(SELECT_MESSAGES.table);
    this.tblName = table;
    return this;
  }

  innerJoin(table: string, condition: string): this {
    return this.join('INNER JOIN', table, condition);
  }

  leftJoin(table: string, condition: string): this {
    return this.join('LEFT JOIN', table, condition);
  }

  rightJoin(table: string, condition: string): this {
    return this.join('RIGHT JOIN', table, condition);
  }

  private join(type: Join['type'], table: string, condition: string): this {
    if (!isFilledText(table)) throw new Error(SELECT_MESSAGES.joinTable);
    if (!isFilledText(condition)) throw new Error(SELECT_MESSAGES.joinCondition);
    this.joins.push({ type, table, condition });
    return this;
  }

  /** Replaces any earlier condition and its parameters. */
  where(condition: string, params: unknown[] = []): this {
    if (!isFilledText(condition)) throw new Error(SELECT_MESSAGES.where);
    if (!Array.isArray(params)) throw new Error(SELECT_MESSAGES.params);
    this.whereClause = condition;
    this.whereParams = [...params];
    return this;
  }

  groupBy(columns: TextOrList): this {
    const list = textList(columns);
    if (!list) throw new Error(SELECT_MESSAGES.groupBy);
    this.groupByColumns = list;
    return this;
  }

  orderBy(clauses: TextOrList): this {
    const list = textList(clauses);
    if (!list) throw new Error(SELECT_MESSAGES.orderBy);
    this.orderByClauses = list;
    return this;
  }

  limit(count: number): this {
    if (!isCount(count)) throw new Error(SELECT_MESSAGES.limit);
    this.limitCount = count;
    return this;
  }

  offset(count: number): this {
    if (!isCount(count)) throw new Error(SELECT_MESSAGES.offset);
    this.offsetCount = count;
    return this;
  }

  buildQuery(): BuiltQuery {
    if (!this.tblName) throw new Error(SELECT_MESSAGES.tableRequired);
    let query = `SELECT ${this.columns} FROM ${quoteIdentifier(this.tblName)}`;
    if (this.joins.length > 0) {
      query +=
        ' ' +
        this.joins.map((j) => `${j.type} ${quoteIdentifier(j.table)} ON ${j.condition}`).join(' ');
    }
    let params: unknown[] = [];
    if (this.whereClause) {
      query += ` WHERE ${this.whereClause}`;
      params = [...this.whereParams];
    }
    if (this.groupByColumns.length > 0) query += ` GROUP BY ${this.groupByColumns.join(', ')}`;
    if (this.orderByClauses.length > 0) query += ` ORDER BY ${this.orderByClauses.join(', ')}`;
    if (this.limitCount !== undefined) query += ` LIMIT ${this.limitCount}`;
    if (this.offsetCount !== undefined) {
      if (this.limitCount === undefined) throw new Error(SELECT_MESSAGES.offsetWithoutLimit);
      query += ` OFFSET ${this.offsetCount}`;
    }
    return { query, params };
  }

  /** The row whose `id` equals `id`, by table alone: every other setting is ignored. */
  async get<T = Record<string, unknown>>(id: unknown): Promise<T | undefined> {
    if (!this.tblName) throw new Error(SELECT_MESSAGES.tableRequired);
    const query = `SELECT * FROM ${quoteIdentifier(this.tblName)} WHERE ${quoteIdentifier('id')} = ? `;
    const rows = await selectSql<T>(query, [id]);
    return rows[0];
  }

  /** The first row of the built query (no LIMIT is added), or undefined. */
  async getRow<T = Record<string, unknown>>(): Promise<T | undefined> {
    const rows = await this.getRows<T>();
    return rows[0];
  }

  async getRows<T = Record<string, unknown>>(): Promise<T[]> {
    const { query, params } = this.buildQuery();
    return selectSql<T>(query, params);
  }
}

/** A new, empty Select query builder. */
export function selectQuery(): SelectQuery {
  return new SelectQuery();
}
