import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { SELECT_MESSAGES as M, SelectQuery, selectQuery } from '@/storage/select-query';

describe('Select query builder: argument checks', () => {
  const cases: Array<[string, (q: SelectQuery) => unknown, string]> = [
    ['select without columns', (q) => q.select(undefined as never), M.columns],
    ['select of empty text', (q) => q.select(''), M.columns],
    ['select of an empty list', (q) => q.select([]), M.columns],
    ['select of blank text', (q) => q.select('   '), M.columns],
    ['select of a list with a blank column', (q) => q.select(['a', ' ']), M.columns],
    ['from of a blank name', (q) => q.from('   '), M.table],
    ['from of a number', (q) => q.from(7 as never), M.table],
    [
      'join with a blank table (checked before the condition)',
      (q) => q.innerJoin(' ', ''),
      M.joinTable,
    ],
    ['left join with a blank condition', (q) => q.leftJoin('B', '\t'), M.joinCondition],
    [
      'right join with a missing condition',
      (q) => q.rightJoin('B', undefined as never),
      M.joinCondition,
    ],
    ['where with a blank condition', (q) => q.where('  ', []), M.where],
    ['where with parameters that are not a list', (q) => q.where('a = ?', 'x' as never), M.params],
    ['groupBy of empty text', (q) => q.groupBy(''), M.groupBy],
    ['groupBy of an empty list', (q) => q.groupBy([]), M.groupBy],
    ['orderBy without clauses', (q) => q.orderBy(undefined as never), M.orderBy],
    ['limit of 2.5', (q) => q.limit(2.5), M.limit],
    ['limit of -1', (q) => q.limit(-1), M.limit],
    ['limit of a numeric text', (q) => q.limit('3' as never), M.limit],
    ['offset of -1', (q) => q.offset(-1), M.offset],
    ['building without a table', (q) => q.buildQuery(), M.tableRequired],
    [
      'building an offset without a limit',
      (q) => q.from('T').offset(5).buildQuery(),
      M.offsetWithoutLimit,
    ],
  ];

  it.each(cases)('%s fails with its message', (_name, call, message) => {
    expect(() => call(selectQuery())).toThrow(new Error(message));
  });

  it('leaves the builder unchanged when an argument is refused', () => {
    const q = selectQuery().from('T').select('a').where('a = ?', [1]).limit(3);
    const before = JSON.stringify(q);
    for (const call of [
      () => q.select([]),
      () => q.from(' '),
      () => q.where(''),
      () => q.limit(-2),
      () => q.innerJoin('X', ''),
    ]) {
      expect(call).toThrow();
    }
    expect(JSON.stringify(q)).toBe(before);
  });
});

describe('Select query builder: statements', () => {
  const cases: Array<[string, (q: SelectQuery) => SelectQuery, string, unknown[]]> = [
    ['the defaults', (q) => q.from('T'), 'SELECT * FROM "T"', []],
    ['an untrimmed table in its quotes', (q) => q.from(' T '), 'SELECT * FROM " T "', []],
    [
      'a table named by a keyword, with quotes and brackets',
      (q) => q.from('Order "x" [1]'),
      'SELECT * FROM "Order ""x"" [1]"',
      [],
    ],
    ['a column list', (q) => q.select(['a', 'b']).from('T'), 'SELECT a, b FROM "T"', []],
    [
      'joins in call order, their tables quoted and conditions verbatim',
      (q) =>
        q
          .from('A')
          .innerJoin('B', 'A.id = B.aid')
          .leftJoin('Group', 'C.x = A.x')
          .rightJoin('D', 'D.y = A.y'),
      'SELECT * FROM "A" INNER JOIN "B" ON A.id = B.aid LEFT JOIN "Group" ON C.x = A.x RIGHT JOIN "D" ON D.y = A.y',
      [],
    ],
    [
      'a second where replaces the first',
      (q) => q.from('T').where('a = ?', [1]).where('b = ? AND c = ?', ['x', 2]),
      'SELECT * FROM "T" WHERE b = ? AND c = ?',
      ['x', 2],
    ],
    [
      'where without parameters',
      (q) => q.from('T').where('a IS NULL'),
      'SELECT * FROM "T" WHERE a IS NULL',
      [],
    ],
    [
      'every part in its place',
      (q) =>
        q
          .offset(10)
          .limit(5)
          .orderBy(['a DESC', 'b'])
          .groupBy('a')
          .where('a > ?', [0])
          .from('T')
          .select('a, COUNT(*)'),
      'SELECT a, COUNT(*) FROM "T" WHERE a > ? GROUP BY a ORDER BY a DESC, b LIMIT 5 OFFSET 10',
      [0],
    ],
    ['a limit of 0', (q) => q.from('T').limit(0), 'SELECT * FROM "T" LIMIT 0', []],
    [
      'group by list',
      (q) => q.from('T').groupBy(['a', 'b']),
      'SELECT * FROM "T" GROUP BY a, b',
      [],
    ],
  ];

  it.each(cases)('%s', (_name, build, query, params) => {
    expect(build(selectQuery()).buildQuery()).toEqual({ query, params });
  });
});

describe('Select query builder: running', () => {
  let host: FakeHost;
  beforeEach(() => {
    localStorage.clear();
    host = installFakeHost((operation, args) => {
      if (operation === 'plugin:sql|load') return args.db;
      return args.query === 'SELECT * FROM "EMPTY"' ? [] : [{ id: 'r1' }, { id: 'r2' }];
    });
  });
  afterEach(() => host.uninstall());

  const selects = () =>
    host.calls.filter((c) => c.operation === 'plugin:sql|select').map((c) => c.args);

  it('get selects by id alone, whatever else the builder holds', async () => {
    const row = await selectQuery()
      .from('tbl_A')
      .select('a')
      .where('b = ?', [2])
      .orderBy('a')
      .limit(1)
      .get('r1');
    expect(row).toEqual({ id: 'r1' });
    expect(selects()).toEqual([
      {
        db: 'sqlite:TessalyDemoCompany01.db',
        query: 'SELECT * FROM "tbl_A" WHERE "id" = ? ',
        values: ['r1'],
      },
    ]);
  });

  it('getRow takes the first row without adding a limit; nothing found gives undefined', async () => {
    expect(await selectQuery().from('T').getRow()).toEqual({ id: 'r1' });
    expect(await selectQuery().from('EMPTY').getRow()).toBeUndefined();
    expect(await selectQuery().from('EMPTY').getRows()).toEqual([]);
    expect(selects().map((a) => a.query)).toEqual([
      'SELECT * FROM "T"',
      'SELECT * FROM "EMPTY"',
      'SELECT * FROM "EMPTY"',
    ]);
  });

  it('refuses before opening anything when the query cannot be built', async () => {
    await expect(selectQuery().get('x')).rejects.toThrow(M.tableRequired);
    await expect(selectQuery().getRow()).rejects.toThrow(M.tableRequired);
    await expect(selectQuery().from('T').offset(1).getRows()).rejects.toThrow(M.offsetWithoutLimit);
    expect(host.calls).toEqual([]);
  });
});
