import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { countAllRecords } from '@/records/count-all-records';

let host: FakeHost | undefined;

afterEach(() => {
  host?.uninstall();
  localStorage.clear();
});

/** A database with these record tables and row counts; `compound` answers the combined count. */
function database(
  tables: Record<string, number>,
  compound: (query: string, values: unknown[]) => unknown,
) {
  host = installFakeHost((operation, args) => {
    if (operation === 'plugin:sql|load') return args.db;
    const query = String(args.query);
    if (query.includes('sqlite_master'))
      return [{ name: 'PRINT_CONFIG' }, ...Object.keys(tables).map((name) => ({ name }))];
    if (query.includes('UNION ALL') || query.startsWith('SELECT ? AS position'))
      return compound(query, args.values as unknown[]);
    const table = /FROM "(\w+)"/.exec(query)![1];
    const found = Object.entries(tables).find(
      ([name]) => name.toLowerCase() === table.toLowerCase(),
    );
    if (!found) throw new Error(`no such table: ${table}`);
    return [{ total: found[1] }];
  });
  return host;
}

const selects = () =>
  host!.calls.filter((c) => c.operation === 'plugin:sql|select').map((c) => String(c.args.query));

describe('countAllRecords', () => {
  it('counts the existing tables in one statement, in list order, and 0 for the rest without asking', async () => {
    database({ tbl_CfgA: 4, TBL_CFGB: 2 }, (_query, values) =>
      values.map((position, i) => ({ position, total: [4, 2][i] })),
    );

    expect(await countAllRecords(['CfgA', 'CfgMissing', 'a;b', 'CfgB'])).toEqual([4, 0, 0, 2]);

    const queries = selects();
    expect(queries).toHaveLength(2);
    expect(queries[1]).toBe(
      'SELECT ? AS position, COUNT(*) AS total FROM "tbl_CfgA" UNION ALL SELECT ? AS position, COUNT(*) AS total FROM "tbl_CfgB"',
    );
  });

  it('counts one configuration after the other when the combined count fails', async () => {
    database({ tbl_CfgA: 4, tbl_CfgB: 2 }, () => {
      throw new Error('too many terms in compound SELECT');
    });

    expect(await countAllRecords(['CfgA', 'CfgMissing', 'CfgB'])).toEqual([4, 0, 2]);
    expect(selects().slice(-3)).toEqual([
      'SELECT COUNT(*) AS total FROM "tbl_CfgA"',
      'SELECT COUNT(*) AS total FROM "tbl_CfgMissing"',
      'SELECT COUNT(*) AS total FROM "tbl_CfgB"',
    ]);
  });

  it('answers an empty list for no configurations', async () => {
    database({}, () => []);
    expect(await countAllRecords([])).toEqual([]);
  });
});
