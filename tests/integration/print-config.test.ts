// Print configurations saved and read back through the real C++ bridge and SQLite.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installHarnessBridge, settingsFor, startHarness, type Harness } from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { createBaseTables } from '@/storage/base-schema';
import { execSql, selectSql } from '@/storage/company-db';
import {
  DESIGN_LIST_LIMIT,
  designListNote,
  getPrintComponents,
  getPrintConfig,
  listPrintConfigs,
  load4Edit,
  newComponent,
  newPage,
  savePrintConfig,
  type PrintComponent,
  withPageId,
  PAGE_ID_NEEDED,
  type PageWithId,
} from '@/designer/print-config';
import type { BuiltQuery } from '@/storage/write-query';

/** Identifiers to hand out instead of fresh ones, to make a batch collide on its primary key. */
const forcedIds = vi.hoisted(() => [] as string[]);
vi.mock('@/cloud/mint-id', async (importOriginal) => {
  const real = await importOriginal<typeof import('@/cloud/mint-id')>();
  return { ...real, mintId: (collection: string) => forcedIds.shift() ?? real.mintId(collection) };
});

const COMPANY = 'PrintConfigTestCompany';
const settings = settingsFor('http://127.0.0.1:9', { defaultCompanyId: COMPANY });

let harness: Harness;

beforeAll(async () => {
  harness = await startHarness();
  installMemoryLocalStorage();
  installHarnessBridge(harness, settings);
  await createBaseTables();
});

afterAll(async () => {
  await harness?.stop();
});

beforeEach(() => {
  forcedIds.length = 0;
});

const component = (cname: string, fields: Partial<PrintComponent> = {}): PrintComponent => ({
  ...newComponent(),
  cname,
  content: `sample of ${cname}`,
  id: Date.now(),
  ...fields,
});

const storedRows = (confId: string) =>
  selectSql<Record<string, unknown>>(
    'SELECT * FROM PRINT_CONFIG_COMPONENTS WHERE confId = ? ORDER BY rowid',
    [confId],
  );

describe('savePrintConfig', () => {
  it('stores a new page without components as one row with updateOn 0 and an empty cid', async () => {
    const page = withPageId({ ...newPage(), configName: 'Empty page', configType: 'Plain' });
    expect(await savePrintConfig(page, [])).toBe(1);
    expect(page.id).toMatch(/^[A-Za-z0-9]{20}$/);
    const rows = await selectSql('SELECT * FROM PRINT_CONFIG WHERE id = ?', [page.id]);
    expect(rows).toEqual([
      {
        id: page.id,
        cid: '',
        configName: 'Empty page',
        configType: 'Plain',
        w: 210,
        h: 290,
        bg: '',
        createOn: 0,
        modifyOn: 0,
        updateOn: 0,
        isActive: 'Y',
      },
    ]);
    expect(await storedRows(page.id)).toEqual([]);
  });

  it('stores the components in list order with minted ids, derived labels and the page id', async () => {
    const page = withPageId(newPage());
    const comps = [
      component('Party Name', { x: -12.5, y: 40.25, size: 10.5, w: 150 }),
      component('Amount (Rs.)'),
      component('Select '),
    ];
    await savePrintConfig(page, comps);
    const rows = await storedRows(page.id);
    expect(rows.map((r) => [r.cname, r.label, r.confId])).toEqual([
      ['Party Name', 'party_name', page.id],
      ['Amount (Rs.)', 'amount_rs', page.id],
      ['Select ', 'select', page.id],
    ]);
    expect(rows[0]).toMatchObject({
      x: -12.5,
      y: 40.25,
      size: 10.5,
      w: 150,
      type: 'text',
      font: 'Roboto',
    });
    expect(rows[0]).toMatchObject({ isActive: null, updateOn: null, cid: '', show: 'Y' });
    for (const row of rows) expect(row.id).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(new Set(rows.map((r) => r.id)).size).toBe(3);
    // The designer's own list keeps its unsaved ids and labels.
    expect(comps.map((c) => typeof c.id)).toEqual(['number', 'number', 'number']);
    expect(comps[0].label).toBe('name');
  });

  it('replaces the stored components at every save, renamed and reordered, under new ids; a saved one keeps its label', async () => {
    const page = withPageId(newPage());
    await savePrintConfig(page, [component('First'), component('Second')]);
    const first = await getPrintComponents(page.id);

    const loaded = await load4Edit(page.id);
    if (loaded.kind !== 'stored') throw new Error('the saved page was not found');
    const reordered = [
      { ...loaded.comps[1], cname: 'Second Renamed' },
      loaded.comps[0],
      component('Third'),
    ];
    expect(await savePrintConfig(loaded.page, reordered)).toBe(1);

    const second = await getPrintComponents(page.id);
    expect(second.map((c) => [c.cname, c.label])).toEqual([
      ['Second Renamed', 'second'],
      ['First', 'first'],
      ['Third', 'third'],
    ]);
    const oldIds = new Set(first.map((c) => c.id));
    expect(second.filter((c) => oldIds.has(c.id))).toEqual([]);
    expect(await listPrintConfigs()).toContainEqual(expect.objectContaining({ id: page.id }));
  });

  it('removes every stored component when the list is emptied', async () => {
    const page = withPageId(newPage());
    await savePrintConfig(page, [component('One'), component('Two')]);
    expect(await storedRows(page.id)).toHaveLength(2);
    expect(await savePrintConfig(page, [])).toBe(1);
    expect(await storedRows(page.id)).toEqual([]);
  });

  it('stores a page size that is not a number as null', async () => {
    const page = withPageId({ ...newPage(), w: Number.parseInt('', 10), h: 150 });
    await savePrintConfig(page, []);
    const stored = await getPrintConfig(page.id);
    expect(stored).toMatchObject({ w: null, h: 150 });
  });

  it.each([
    [
      'an insert names a column the table lacks',
      (): PrintComponent[] => [
        component('Kept'),
        { ...component('Bad'), text: 'x' } as PrintComponent,
      ],
      /no column named text/,
    ],
    [
      'two inserts collide on their id',
      (): PrintComponent[] => {
        forcedIds.push('DuplicateComponentId', 'DuplicateComponentId');
        return [component('One'), component('Two')];
      },
      /UNIQUE constraint failed/,
    ],
  ])('keeps the stored page and components when %s', async (_case, failingList, message) => {
    const page = withPageId({ ...newPage(), configName: 'Original' });
    await savePrintConfig(page, [component('Original A'), component('Original B')]);
    const before = await storedRows(page.id);

    await expect(
      savePrintConfig({ ...page, configName: 'renamed' }, failingList()),
    ).rejects.toThrow(message);

    expect(await storedRows(page.id)).toEqual(before);
    expect(await getPrintConfig(page.id)).toMatchObject({ configName: 'Original' });
  });

  type AlsoStore = (confId: string) => BuiltQuery[];
  it.each<[string, () => PrintComponent[], AlsoStore | undefined, RegExp]>([
    [
      'two of its components collide on their id',
      () => {
        forcedIds.push('CollidingComponentId', 'CollidingComponentId');
        return [component('Party Name'), component('राशि 2')];
      },
      undefined,
      /UNIQUE constraint failed/,
    ],
    [
      'the statements stored with it fail',
      () => [component('Party Name')],
      () => [{ query: 'INSERT INTO "NoSuchBackdropTable" ("id") VALUES (?)', params: ['x'] }],
      /no such table/,
    ],
  ])(
    'stores nothing of a new design when %s; saved again it is one configuration',
    async (failure, failingList, alsoStore, message) => {
      const page = withPageId({ ...newPage(), configName: `Challan SELECT 2024: ${failure}` });
      const configurationsNamed = () =>
        selectSql('SELECT id FROM PRINT_CONFIG WHERE configName = ?', [page.configName]);

      await expect(savePrintConfig(page, failingList(), alsoStore)).rejects.toThrow(message);
      expect(await configurationsNamed()).toEqual([]);
      expect(await storedRows(page.id)).toEqual([]);

      const comps = [component('Party Name'), component('राशि 2')];
      expect(await savePrintConfig(page, comps)).toBe(1);
      expect(await savePrintConfig(page, comps)).toBe(1);
      expect(await configurationsNamed()).toEqual([{ id: page.id }]);
      expect((await storedRows(page.id)).map((row) => row.cname)).toEqual(['Party Name', 'राशि 2']);
    },
  );

  it('refuses a page without its id before storing anything', async () => {
    const page = { ...newPage(), configName: 'No id' } as PageWithId;
    await expect(savePrintConfig(page, [component('One')])).rejects.toThrow(PAGE_ID_NEEDED);
    expect(await selectSql('SELECT id FROM PRINT_CONFIG WHERE configName = ?', ['No id'])).toEqual(
      [],
    );
  });
});

describe('loaders', () => {
  it('load4Edit reads nothing for a new page and reports an id that names no configuration', async () => {
    expect(await load4Edit('n')).toEqual({ kind: 'new' });
    expect(await load4Edit('')).toEqual({ kind: 'new' });
    expect(await load4Edit('NoSuchConfiguration1')).toEqual({ kind: 'missing' });
    expect(await getPrintConfig('NoSuchConfiguration1')).toBeUndefined();
    expect(await getPrintComponents('NoSuchConfiguration1')).toEqual([]);
  });

  it('load4Edit reads a saved page and its components in stored order', async () => {
    const page = withPageId({
      ...newPage(),
      configName: 'Receipt',
      w: 148,
      h: 105,
      bg: 'blob:http://127.0.0.1/x',
    });
    await savePrintConfig(page, [component('B'), component('A'), component('C')]);
    const loaded = await load4Edit(page.id);
    expect(loaded).toMatchObject({
      kind: 'stored',
      page: { id: page.id, configName: 'Receipt', w: 148, h: 105, bg: page.bg },
    });
    if (loaded.kind === 'stored') expect(loaded.comps.map((c) => c.cname)).toEqual(['B', 'A', 'C']);
  });
});

describe('listPrintConfigs', () => {
  it('lists at most the limit of designs, and says how many it leaves out', async () => {
    expect(await designListNote((await listPrintConfigs()).length)).toBeNull();
    await execSql(
      'INSERT INTO PRINT_CONFIG (id, configName) WITH RECURSIVE n(i) AS ' +
        `(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${DESIGN_LIST_LIMIT + 100}) ` +
        "SELECT 'Many' || i, 'बिल SELECT ' || i FROM n",
    );
    const [{ total }] = await selectSql<{ total: number }>(
      'SELECT COUNT(*) AS total FROM PRINT_CONFIG',
    );
    const listed = await listPrintConfigs();
    expect(listed).toHaveLength(DESIGN_LIST_LIMIT);
    expect(await designListNote(listed.length)).toBe(
      `Showing the first ${DESIGN_LIST_LIMIT} of ${total} designs.`,
    );
  });
});
