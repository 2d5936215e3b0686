// Record tables against the real C++ bridge through the loopback harness.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installHarnessBridge, settingsFor, startHarness, type Harness } from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { createBaseTables } from '@/storage/base-schema';
import { execBatch, execSql, selectSql } from '@/storage/company-db';
import { forgetLoadedDatabases } from '@/storage/sql-bridge';
import { countAllRecords } from '@/records/count-all-records';
import {
  getPrintComponents,
  load4Edit,
  newComponent,
  newPage,
  savePrintConfig,
  type PrintComponent,
  withPageId,
} from '@/designer/print-config';
import { withRecordValues } from '@/records/record-values';
import {
  INVALID_CONFIG_ID_MESSAGE,
  INVALID_SEARCH_COLUMN_MESSAGE,
  RECORD_LIMIT,
  allRecords,
  countRecords,
  getRecord,
  listRecords,
  saveRecord,
  searchRecords,
  type RecordRow,
} from '@/records/record-tables';

const COMPANY = 'RecordsTestCompany01';
// No remote service answers here: every address is a closed port.
const settings = settingsFor('http://127.0.0.1:9', {
  whatsappAccessToken: 'unused',
  defaultCompanyId: COMPANY,
});

let harness: Harness;
/** Operations the interface sent to the bridge since the last reset. */
let sent: string[] = [];
/** The statements of those operations that carry one, with their values. */
let statements: { query: string; values: unknown[] }[] = [];

beforeAll(async () => {
  harness = await startHarness();
  installMemoryLocalStorage();
  installHarnessBridge(harness, settings);
  const api = (
    globalThis as unknown as {
      __TESSALY__: { invoke: (op: string, args: object) => Promise<unknown> };
    }
  ).__TESSALY__;
  const forward = api.invoke;
  api.invoke = (operation, args) => {
    sent.push(operation);
    const { query, values } = args as { query?: string; values?: unknown[] };
    if (query !== undefined) statements.push({ query, values: values ?? [] });
    return forward(operation, args);
  };
  await createBaseTables();
});

afterAll(async () => {
  await harness?.stop();
});

beforeEach(() => {
  sent = [];
  statements = [];
});

function component(cname: string, fields: Partial<PrintComponent> = {}): PrintComponent {
  return { ...newComponent(), cname, content: cname, ...fields };
}

/** A stored configuration with these components; answers its id and its stored components. */
async function storedConfig(...comps: PrintComponent[]) {
  const page = withPageId({ ...newPage(), configName: 'Invoice' });
  await savePrintConfig(page, comps);
  return { id: page.id, comps: await getPrintComponents(page.id) };
}

async function columnsOf(configId: string) {
  return selectSql<{ name: string; type: string; pk: number }>(
    'SELECT * FROM pragma_table_info(?)',
    [`tbl_${configId}`],
  );
}

async function rowsOf(configId: string) {
  return selectSql<RecordRow>(`SELECT * FROM tbl_${configId}`);
}

describe('saving records', () => {
  it('creates the table on the first save with the fixed columns, then one per label in order', async () => {
    const { id, comps } = await storedConfig(component('Party Name'), component('Amount'));
    const record: RecordRow = { party_name: 'Ravi Traders', amount: '1200' };

    expect(await saveRecord(id, comps, record)).toBe(1);

    const columns = await columnsOf(id);
    expect(columns.map((c) => [c.name, c.type])).toEqual([
      ['id', 'TEXT'],
      ['cid', 'TEXT'],
      ['updateOn', 'INTEGER'],
      ['party_name', 'TEXT'],
      ['amount', 'TEXT'],
    ]);
    expect(columns[0].pk).toBe(1);
    const rows = await rowsOf(id);
    expect(rows).toEqual([
      { id: record.id, cid: COMPANY, updateOn: 0, party_name: 'Ravi Traders', amount: '1200' },
    ]);
    expect(String(record.id)).toMatch(/^[A-Za-z0-9]{20}$/);
  });

  it('updates the same row when saved again with its id', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    const first: RecordRow = { party_name: 'first' };
    await saveRecord(id, comps, first);

    expect(await saveRecord(id, comps, { party_name: 'second', id: first.id })).toBe(1);

    expect(await rowsOf(id)).toEqual([
      { id: first.id, cid: COMPANY, updateOn: 0, party_name: 'second' },
    ]);
  });

  it('adds the column of a component added later; earlier records hold null in it', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    const old: RecordRow = { party_name: 'old' };
    await saveRecord(id, comps, old);

    const grown = [...comps, { ...component('Due Date', { type: 'Date' }), label: 'due_date' }];
    await saveRecord(id, grown, { party_name: 'new', due_date: '20260101' });

    const columns = await columnsOf(id);
    expect(columns.at(-1)).toMatchObject({ name: 'due_date', type: 'INTEGER' });
    expect((await getRecord(id, String(old.id)))?.due_date).toBeNull();
  });

  it.each([
    ['number', 'INTEGER'],
    ['NUMBER', 'INTEGER'],
    ['dAtE', 'INTEGER'],
    ['text', 'TEXT'],
    ['checkbox', 'TEXT'],
  ])('gives a component of type %s a %s column', async (type, columnType) => {
    const { id } = await storedConfig(component('Value'));
    await saveRecord(id, [{ label: 'value', type }], { value: '7' });
    expect((await columnsOf(id)).at(-1)).toMatchObject({ name: 'value', type: columnType });
  });

  it('saves nothing and creates no table for an empty component list', async () => {
    const { id } = await storedConfig();
    const record: RecordRow = {};

    expect(await saveRecord(id, [], record)).toBeUndefined();

    expect(record.id).toBeUndefined();
    expect(await columnsOf(id)).toEqual([]);
  });

  it('keeps one column for two components sharing a label, with the type of the later one', async () => {
    const { id } = await storedConfig(component('Total'));
    await saveRecord(
      id,
      [
        { label: 'total', type: 'text' },
        { label: 'total', type: 'number' },
      ],
      { total: '5' },
    );
    const names = (await columnsOf(id)).map((c) => [c.name, c.type]);
    expect(names).toEqual([
      ['id', 'TEXT'],
      ['cid', 'TEXT'],
      ['updateOn', 'INTEGER'],
      ['total', 'INTEGER'],
    ]);
  });

  it('passes the database refusal of the table to the caller, writing nothing', async () => {
    const { id } = await storedConfig(component('Updated'));
    const record: RecordRow = { updateon: 'x' };
    // Not a label the designer gives: it differs from the fixed updateOn in letter case only.
    await expect(saveRecord(id, [{ label: 'updateon', type: 'text' }], record)).rejects.toThrow(
      /duplicate column name/,
    );
    expect(record.id).toBeUndefined();
    expect(await countRecords(id)).toBe(0);
  });
});

describe('field names that derive one label, SQL words and the fixed columns', () => {
  const NAMES = [
    'Item 1',
    'Item 2',
    'Item 3',
    'Name',
    'NAME',
    'ग्राहक का नाम',
    'पता',
    'ID',
    'cid',
    'UpdateOn',
    'To',
    'Order',
    'Group',
    'Qty "boxes" [max]',
  ];
  /** A value of each field that no other field's value contains: "<3> Item 3". */
  const valueOf = (index: number) => `<${index}> ${NAMES[index]}`;
  let configId: string;
  let comps: PrintComponent[];
  let record: RecordRow;

  beforeAll(async () => {
    ({ id: configId, comps } = await storedConfig(
      ...NAMES.map((name, i) => component(name, { id: 1767225600000 + i })),
    ));
    record = Object.fromEntries(comps.map((comp, i) => [comp.label, valueOf(i)]));
    expect(await saveRecord(configId, comps, record)).toBe(1);
    await saveRecord(
      configId,
      comps,
      Object.fromEntries(comps.map((comp) => [comp.label, 'another record'])),
    );
  });

  it('gives every field a label of its own, none of them a fixed column', () => {
    expect(comps.map((c) => c.label)).toEqual([
      'item',
      'item_2',
      'item_3',
      'name',
      'name_2',
      'col',
      'col_2',
      'id_2',
      'cid_2',
      'updateon_2',
      'to',
      'order',
      'group',
      'qty_boxes_max',
    ]);
  });

  it('stores each value in its own column, lists the record and reopens it with every value in its field', async () => {
    expect(String(record.id)).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(record.cid).toBe(COMPANY);
    expect(await countRecords(configId)).toBe(2);
    const listed = (await listRecords(configId)).find((row) => row.id === record.id);
    expect(listed).toEqual({ ...record, updateOn: 0 });
    const reopened = withRecordValues(comps, await getRecord(configId, String(record.id)));
    expect(reopened.map((comp) => comp.text)).toEqual(NAMES.map((_, i) => valueOf(i)));
  });

  it.each(NAMES.map((name, index) => [name, index] as const))(
    'finds the record by searching %s for its value',
    async (_name, index) => {
      const labels = comps.map((c) => c.label);
      const found = await searchRecords(configId, comps[index].label, `<${index}>`, labels);
      expect(found.map((row) => row.id)).toEqual([record.id]);
    },
  );

  it('keeps the labels of saved fields when the design is renamed and saved again, so the values stay', async () => {
    const loaded = await load4Edit(configId);
    if (loaded.kind !== 'stored') throw new Error('the saved design was not found');
    const renamed = loaded.comps.map((comp) => ({ ...comp, cname: `${comp.cname} (renamed)` }));
    await savePrintConfig(loaded.page, [...renamed, component('Item 4', { id: Date.now() })]);

    const after = await getPrintComponents(configId);
    expect(after.map((c) => c.label)).toEqual([...comps.map((c) => c.label), 'item_4']);
    const reopened = withRecordValues(after, await getRecord(configId, String(record.id)));
    expect(reopened.slice(0, NAMES.length).map((comp) => comp.text)).toEqual(
      NAMES.map((_, i) => valueOf(i)),
    );
  });

  it('gives fresh labels to fields of an earlier build that share one, leaving the old values in the old column', async () => {
    const {
      id,
      comps: [first],
    } = await storedConfig(component('Item 1'));
    const earlier = { ...first, id: 'EarlierBuildItem0002', cname: 'Item 2' };
    await execSql(
      'INSERT INTO PRINT_CONFIG_COMPONENTS (id, confId, type, cname, label) VALUES (?, ?, ?, ?, ?)',
      [earlier.id, id, 'text', earlier.cname, earlier.label],
    );
    const old: RecordRow = { item: 'kept in item' };
    await saveRecord(id, [first, earlier], old);

    const loaded = await load4Edit(id);
    if (loaded.kind !== 'stored') throw new Error('the saved design was not found');
    await savePrintConfig(loaded.page, loaded.comps);
    const resaved = await getPrintComponents(id);
    expect(resaved.map((c) => [c.cname, c.label])).toEqual([
      ['Item 1', 'item'],
      ['Item 2', 'item_2'],
    ]);

    const second: RecordRow = { item: 'one', item_2: 'two' };
    await saveRecord(id, resaved, second);
    expect(
      withRecordValues(resaved, await getRecord(id, String(old.id))).map((c) => c.text),
    ).toEqual(['kept in item', undefined]);
    expect(
      withRecordValues(resaved, await getRecord(id, String(second.id))).map((c) => c.text),
    ).toEqual(['one', 'two']);
  });
});

describe('counting, listing and reading', () => {
  it('counts 0 and fails to list or read while the configuration has no record table', async () => {
    const { id } = await storedConfig(component('Party Name'));
    expect(await countRecords(id)).toBe(0);
    await expect(listRecords(id)).rejects.toThrow(/no such table/);
    expect(await allRecords(id, { label: 'party_name', text: '' })).toEqual([]);
    await expect(getRecord(id, 'AAAAAAAAAAAAAAAAAAAA')).rejects.toThrow(/no such table/);
  });

  it('counts, lists and reads saved records; an unknown record id reads as none', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    for (const name of ['a', 'b', 'c']) await saveRecord(id, comps, { party_name: name });

    expect(await countRecords(id)).toBe(3);
    expect((await listRecords(id)).map((r) => r.party_name).sort()).toEqual(['a', 'b', 'c']);
    expect(await getRecord(id, 'NoSuchRecord00000000')).toBeUndefined();
  });

  it('lists and searches at most 300 rows', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    await saveRecord(id, comps, { party_name: 'seed' });
    const values = Array.from(
      { length: RECORD_LIMIT + 20 },
      (_, i) => `('r${i}', 'party ${i}', 0)`,
    );
    await execSql(`INSERT INTO tbl_${id} (id, party_name, updateOn) VALUES ${values.join(', ')}`);

    expect(await countRecords(id)).toBe(RECORD_LIMIT + 21);
    expect(await listRecords(id)).toHaveLength(RECORD_LIMIT);
    expect(await searchRecords(id, 'party_name', 'party')).toHaveLength(RECORD_LIMIT);
  });

  it('gives an export every record, or every search result, past the list limit', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    await saveRecord(id, comps, { party_name: 'seed' });
    const values = Array.from({ length: 349 }, (_, i) => `('r${i}', 'party ${i}', ${i})`);
    await execSql(`INSERT INTO tbl_${id} (id, party_name, updateOn) VALUES ${values.join(', ')}`);

    const every = await allRecords(id, { label: 'party_name', text: '' });
    expect(every).toHaveLength(350);
    expect(every[0].party_name).toBe('party 348');
    expect(await allRecords(id, { label: 'party_name', text: 'party 3' })).toHaveLength(60);
    await expect(allRecords(id, { label: 'updateOn', text: 'x' })).rejects.toThrow(
      INVALID_SEARCH_COLUMN_MESSAGE,
    );
  });
});

describe('the order of lists, searches and exports', () => {
  /** Stored in this order; the ids sort otherwise, so an order by id would show. */
  const STORED: [string, string, number | null][] = [
    ['r9', 'Party c', 0],
    ['r1', 'Party B', 7],
    ['r8', 'Party a', 0],
    ['r2', 'Party Z', 7],
    ['r7', 'पार्टी राम SELECT', 3],
    ['r3', 'Party m', null],
    ['r6', 'Party 2', 0],
  ];
  const NEWEST_FIRST_IDS = ['r1', 'r2', 'r7', 'r9', 'r8', 'r6', 'r3'];
  let id: string;

  beforeAll(async () => {
    ({ id } = await storedConfig(component('Party Name')));
    await saveRecord(id, [{ label: 'party_name', type: 'text' }], { id: 'r0', party_name: 'x' });
    await execSql(`DELETE FROM tbl_${id}`);
    await execBatch(
      STORED.map((values) => ({
        query: `INSERT INTO tbl_${id} (id, party_name, updateOn) VALUES (?, ?, ?)`,
        params: values,
      })),
    );
  });

  const ids = (rows: RecordRow[]) => rows.map((row) => row.id);
  const plan = async ({ query, values }: { query: string; values: unknown[] }) =>
    (await selectSql<{ detail: string }>(`EXPLAIN QUERY PLAN ${query}`, values))
      .map((step) => step.detail)
      .join('; ');

  it('shows the highest updateOn first, equal ones in the order stored, null last; the same in a search and an export', async () => {
    expect(ids(await listRecords(id))).toEqual(NEWEST_FIRST_IDS);
    expect(ids(await searchRecords(id, 'party_name', ''))).toEqual(NEWEST_FIRST_IDS);
    expect(ids(await allRecords(id, { label: 'party_name', text: '' }))).toEqual(NEWEST_FIRST_IDS);
    expect(ids(await allRecords(id, { label: 'party_name', text: 'party ' }))).toEqual(
      NEWEST_FIRST_IDS.filter((rid) => rid !== 'r7'),
    );
  });

  it('makes the index once per load, reads the list through it without a sort, and keeps a search off it', async () => {
    forgetLoadedDatabases();
    await listRecords(id);
    await listRecords(id);
    expect(sent).toEqual([
      'plugin:sql|load',
      'plugin:sql|execute',
      'plugin:sql|select',
      'plugin:sql|select',
    ]);
    const list = statements.at(-1)!;
    await searchRecords(id, 'party_name', 'party', ['party_name']);
    const search = statements.at(-1)!;

    expect(await plan(list)).toBe(`SCAN tbl_${id} USING INDEX tbl_${id}_updateOnDesc`);
    expect(await plan(search)).not.toContain('INDEX');
    const indexes = await selectSql<{ name: string }>(
      `SELECT "name" FROM sqlite_master WHERE "type" = 'index' AND "tbl_name" = ? AND "sql" IS NOT NULL`,
      [`tbl_${id}`],
    );
    expect(indexes).toEqual([{ name: `tbl_${id}_updateOnDesc` }]);
  });

  it('lists without the index when it cannot be made, and makes it on a later list', async () => {
    const { id: other } = await storedConfig(component('Party Name'));
    await expect(listRecords(other)).rejects.toThrow(/no such table/);
    await saveRecord(other, [{ label: 'party_name', type: 'text' }], { party_name: 'first' });
    expect((await listRecords(other)).map((row) => row.party_name)).toEqual(['first']);
    expect(sent.filter((op) => op === 'plugin:sql|execute')).toHaveLength(3);
  });
});

describe('counting many configurations together', () => {
  it('answers each configuration in order: its rows, 0 without a table or for an id that cannot name one', async () => {
    const a = await storedConfig(component('Party Name'));
    const b = await storedConfig(component('Party Name'));
    const c = await storedConfig(component('Party Name'));
    for (const name of ['x', 'y', 'z']) await saveRecord(a.id, a.comps, { party_name: name });
    for (const name of ['x', 'y']) await saveRecord(c.id, c.comps, { party_name: name });
    const ids = [a.id, b.id, 'x; DROP TABLE PRINT_CONFIG', c.id, a.id];

    expect(await countAllRecords(ids)).toEqual([3, 0, 0, 2, 3]);
    const oneByOne: number[] = [];
    for (const id of ids) oneByOne.push(await countRecords(id));
    expect(oneByOne).toEqual([3, 0, 0, 2, 3]);
  });

  it('counts more tables than one compound statement may hold', async () => {
    const ids = Array.from({ length: 450 }, (_, i) => `ManyTables${String(i).padStart(10, '0')}`);
    await execBatch(
      ids.flatMap((id, i) => [
        {
          query: `CREATE TABLE tbl_${id} (id TEXT PRIMARY KEY NOT NULL, cid TEXT, updateOn INTEGER)`,
          params: [],
        },
        ...Array.from({ length: i % 3 }, (_, k) => ({
          query: `INSERT INTO tbl_${id} (id) VALUES (?)`,
          params: [`r${k}`],
        })),
      ]),
    );
    expect(await countAllRecords(ids)).toEqual(ids.map((_, i) => i % 3));
  });
});

describe('searching', () => {
  let configId: string;

  beforeAll(async () => {
    const { id, comps } = await storedConfig(component('Party Name'), component('City'));
    configId = id;
    const rows: RecordRow[] = [
      { party_name: 'Ravi Traders', city: 'Pune' },
      { party_name: 'RAVINDRA & Sons', city: 'Agra' },
      { party_name: 'Rav_i Stores', city: 'Pune' },
      { party_name: '50% Off', city: '' },
      { party_name: 'Äpfel Haus', city: 'Köln' },
    ];
    for (const row of rows) await saveRecord(id, comps, row);
    await execSql(
      `INSERT INTO tbl_${id} (id, party_name, city, updateOn) VALUES ('nullcity', 'No City', NULL, 0)`,
    );
  });

  const names = (rows: RecordRow[]) => rows.map((r) => r.party_name).sort();

  it.each([
    ['plain text, ASCII case ignored', 'party_name', 'ravi', ['RAVINDRA & Sons', 'Ravi Traders']],
    [
      'underscore matches any one character',
      'party_name',
      'Rav_',
      ['RAVINDRA & Sons', 'Rav_i Stores', 'Ravi Traders'],
    ],
    ['percent matches any run', 'party_name', '50%', ['50% Off']],
    ['letters outside ASCII match only in their own case', 'party_name', 'äpfel', []],
    [
      'the empty text matches every value that is not null',
      'city',
      '',
      ['50% Off', 'RAVINDRA & Sons', 'Rav_i Stores', 'Ravi Traders', 'Äpfel Haus'],
    ],
    ['a text nowhere present matches nothing', 'city', 'Delhi', []],
  ])('%s', async (_case, label, text, expected) => {
    expect(names(await searchRecords(configId, label, text))).toEqual(expected);
  });

  it('takes the labels a caller has just read instead of reading them again', async () => {
    expect(names(await searchRecords(configId, 'city', 'pune', ['party_name', 'city']))).toEqual([
      'Rav_i Stores',
      'Ravi Traders',
    ]);
    expect(sent.filter((op) => op === 'plugin:sql|select')).toHaveLength(1);
    await expect(searchRecords(configId, 'city', 'pune', ['party_name'])).rejects.toThrow(
      INVALID_SEARCH_COLUMN_MESSAGE,
    );
  });

  it('refuses a column that is not one of the configuration component labels, before any select', async () => {
    for (const label of ['id', 'cid', 'updateOn', 'party_name = party_name OR 1', 'nosuch']) {
      await expect(searchRecords(configId, label, 'x')).rejects.toThrow(
        INVALID_SEARCH_COLUMN_MESSAGE,
      );
    }
    expect(sent.filter((op) => op === 'plugin:sql|select')).toHaveLength(5); // the component reads only
  });

  it('fails with the database message on a label whose column the table lacks yet', async () => {
    const { id, comps } = await storedConfig(component('Party Name'));
    await saveRecord(id, comps, { party_name: 'a' });
    await savePrintConfig({ ...newPage(), id, configName: 'Invoice' }, [
      component('Party Name'),
      component('Phone'),
    ]);
    await expect(searchRecords(id, 'phone', '9')).rejects.toThrow(/no such column: phone/);
  });
});

describe('configuration ids that are not plain identifiers', () => {
  const refused = [
    '',
    'abc def',
    'x; DROP TABLE PRINT_CONFIG',
    'a-b',
    '../etc',
    'tbl_x',
    'Ünïcode',
    "1' OR '1'='1",
  ];

  it.each(refused)('refuses %j before any statement reaches the bridge', async (bad) => {
    const comps = [{ label: 'name', type: 'text' }];
    await expect(saveRecord(bad, comps, { name: 'x' })).rejects.toThrow(INVALID_CONFIG_ID_MESSAGE);
    await expect(listRecords(bad)).rejects.toThrow(INVALID_CONFIG_ID_MESSAGE);
    await expect(searchRecords(bad, 'name', 'x')).rejects.toThrow(INVALID_CONFIG_ID_MESSAGE);
    await expect(getRecord(bad, 'x')).rejects.toThrow(INVALID_CONFIG_ID_MESSAGE);
    expect(await countRecords(bad)).toBe(0);
    expect(sent).toEqual([]);
  });
});
