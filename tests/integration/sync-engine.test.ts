// Sharing between desks: two installations (two harnesses, their own data folders) of one
// company, each with its own engine, against one in-memory document store that answers as the
// service's REST interface does. Each engine is stepped by the test with syncOnce().
import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { settingsFor, startHarness } from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { component, syncDesks, type SyncDesk } from './sync-desks';
import { createBaseTables } from '@/storage/base-schema';
import { execSql, selectSql } from '@/storage/company-db';
import { STALE_SAVE } from '@/storage/sharing-switch';
import {
  getPrintComponents,
  getPrintConfig,
  newPage,
  savePrintConfig,
  withPageId,
  type PageWithId,
  type PrintComponent,
} from '@/designer/print-config';
import {
  backdropIdOf,
  newBackdropReference,
  storeBackdropStatements,
} from '@/designer/backdrop-store';
import { getRecord, saveRecord, type RecordRow } from '@/records/record-tables';
import { SyncEngine, ENGINE_TIMING } from '@/sync/sync-engine';
import { syncCounts } from '@/sync/sync-status';
import { keepTheirs, listConflicts, useMine } from '@/sync/sync-conflicts';
import { BACKDROP_NOT_WHOLE } from '@/sync/backdrop-chunks';
import { fakeFirestore, type FakeFirestore } from '@/testing/fake-firestore';

const COMPANY = 'SyncTestCompany01';
const settings = settingsFor('http://127.0.0.1:9', { defaultCompanyId: COMPANY });

type Desk = SyncDesk;

let store: FakeFirestore;
let deskA: Desk;
let deskB: Desk;

const { on, sync, saveDesign, recordOnBoth, recordsOf } = syncDesks(() => settings);

async function newDesk(deskId: string): Promise<Desk> {
  const harness = await startHarness();
  const engine = new SyncEngine(
    { transport: store, companyId: COMPANY, deskId, now: () => Date.now() },
    { ...ENGINE_TIMING, pageSize: 7 },
  );
  const desk = { harness, engine, company: COMPANY };
  await on(desk, createBaseTables);
  return desk;
}

beforeAll(async () => {
  installMemoryLocalStorage();
  store = fakeFirestore();
  [deskA, deskB] = [await newDesk('DeskA0000000000001'), await newDesk('DeskB0000000000001')];
});

afterAll(async () => {
  await Promise.all([deskA?.harness.stop(), deskB?.harness.stop()]);
});

const unsentOf = async (desk: Desk) => (await on(desk, syncCounts)).waiting;

const png = (base64: string) => ({ contentType: 'image/png', base64 });

/** Saves the page with `reference`'s image as its backdrop, as the designer does. */
const saveWithBackdrop = (
  page: PageWithId,
  comps: PrintComponent[],
  reference: string,
  base64: string,
) =>
  savePrintConfig({ ...page, bg: reference }, comps, (confId, unless) =>
    storeBackdropStatements(reference, png(base64), confId, unless),
  );

const imagesOf = (desk: Desk, confId: string) =>
  on(desk, () =>
    selectSql<{ id: string; imageBase64: string }>(
      'SELECT "id", "imageBase64" FROM "PRINT_CONFIG_BACKDROP" WHERE "confId" = ?',
      [confId],
    ),
  );

/**
 * Runs `meanwhile` once, the first time the desk's bridge answers a select whose text contains
 * `query`, after the answer was read and before it reaches the caller: a save landing in that
 * instant. Answers the function that takes the hook away again.
 */
function onceAfterSelect(desk: Desk, query: string, meanwhile: () => Promise<unknown>) {
  const harness = desk.harness;
  const invoke = harness.invoke.bind(harness);
  const restore = () => {
    harness.invoke = invoke;
  };
  harness.invoke = (async (operation: string, args: Record<string, unknown> = {}) => {
    const answer = await invoke(operation, args);
    if (operation === 'plugin:sql|select' && String(args.query).includes(query)) {
      restore();
      await meanwhile();
    }
    return answer;
  }) as typeof harness.invoke;
  return restore;
}

/** The stored document whose name ends in `suffix`. */
const storedDocument = (suffix: string) =>
  [...store.documents.entries()].find(([name]) => name.endsWith(suffix))![1];

describe('sharing between two desks', () => {
  it('creates no sharing table until a cycle runs, then the tables and an index per record table in place of the ascending one', async () => {
    const { id, comps } = await saveDesign(deskA, 'Schema', component('Name', 'name'));
    await on(deskA, () => saveRecord(id, comps, { name: 'x' }));
    const tables = () =>
      on(deskA, () =>
        selectSql<{ name: string }>(
          `SELECT "name" FROM sqlite_master WHERE "name" LIKE 'SYNC%' OR "name" LIKE 'tbl%updateOn%' ORDER BY "name"`,
        ),
      );
    expect(await tables()).toEqual([]);
    await on(deskA, () => execSql(`CREATE INDEX "tbl_${id}_updateOn" ON "tbl_${id}" ("updateOn")`));
    await sync(deskA);
    expect((await tables()).map((row) => row.name)).toEqual([
      'SYNC_BASE',
      'SYNC_CONFLICT',
      'SYNC_SKIPPED',
      'SYNC_STATE',
      `tbl_${id}_updateOnDesc`,
    ]);
    await sync(deskB);
  });

  it('carries a design with its component ids, labels and order, and records both ways', async () => {
    const { id, comps } = await saveDesign(
      deskA,
      'Invoice नमूना 2',
      component('Party Name', 'party_name'),
      component('Select', 'Select'),
      component('Amount 1', 'amount_1'),
    );
    const [party, keyword, amount] = comps.map((c) => c.label);
    const fromA: RecordRow = {
      [party]: 'राम Traders',
      [keyword]: 'DROP TABLE x',
      [amount]: '12.50',
    };
    await on(deskA, () => saveRecord(id, comps, fromA));
    await sync(deskA);
    await sync(deskB);

    const onB = await on(deskB, async () => ({
      page: await getPrintConfig(id),
      comps: await getPrintComponents(id),
    }));
    expect(onB.page?.configName).toBe('Invoice नमूना 2');
    expect(onB.comps.map((c) => [c.id, c.label])).toEqual(comps.map((c) => [c.id, c.label]));
    expect(await recordsOf(deskB, id)).toEqual([
      { ...fromA, cid: COMPANY, updateOn: expect.any(Number) },
    ]);

    // B adds a component and saves a record that fills it: A gains the column.
    const grown = [...onB.comps, component('Due Date', 'due_date')];
    const fromB: RecordRow = { [party]: 'Second', [keyword]: null, [amount]: '3', due_date: '7' };
    await on(deskB, () => saveRecord(id, grown, fromB));
    await sync(deskB);
    await sync(deskA);
    expect(await recordsOf(deskA, id)).toEqual(await recordsOf(deskB, id));
    expect(await unsentOf(deskA)).toBe(0);
    expect(await unsentOf(deskB)).toBe(0);
  });

  it('keeps the first committed version of a record edited on both desks; the other desk keeps its own in its conflicts', async () => {
    const { id, comps, row } = await recordOnBoth(deskA, deskB, 'Both', 'original');

    await on(deskA, () => saveRecord(id, comps, { id: row.id, name: 'from A' }));
    await on(deskB, () => saveRecord(id, comps, { id: row.id, name: 'from B' }));
    await sync(deskA);
    await sync(deskB);

    const value = async (desk: Desk) => (await on(desk, () => getRecord(id, String(row.id))))?.name;
    expect([await value(deskA), await value(deskB)]).toEqual(['from A', 'from A']);
    const conflicts = await on(deskB, () =>
      selectSql<{ docId: string; mine: string }>('SELECT "docId", "mine" FROM "SYNC_CONFLICT"'),
    );
    expect(conflicts).toHaveLength(1);
    expect(conflicts[0].docId).toBe(row.id);
    expect(JSON.parse(conflicts[0].mine)).toMatchObject({ id: row.id, name: 'from B' });
    expect(await on(deskB, () => deskB.engine.status())).toBe(
      "1 change collided with another desk's — REVIEW",
    );

    // USE MINE saves B's version again as an edit: both desks then hold it.
    const [open] = await on(deskB, listConflicts);
    await on(deskB, () => useMine(open.id));
    await sync(deskB);
    await sync(deskA);
    expect([await value(deskA), await value(deskB)]).toEqual(['from B', 'from B']);
    expect(await on(deskB, listConflicts)).toEqual([]);
  });

  it('keeps one whole version of a design saved on both desks and the other in the conflicts', async () => {
    const { id, comps } = await saveDesign(deskA, 'Shared design', component('Name', 'name'));
    await sync(deskA);
    await sync(deskB);
    const page = (desk: Desk) => on(desk, async () => withPageId((await getPrintConfig(id))!));
    await on(deskA, async () =>
      savePrintConfig({ ...(await page(deskA)), configName: 'A' }, comps),
    );
    const bComps = [...comps, component('Extra', 'extra')];
    await on(deskB, async () =>
      savePrintConfig({ ...(await page(deskB)), configName: 'B' }, bComps),
    );
    await sync(deskA);
    await sync(deskB);

    const design = (desk: Desk) =>
      on(desk, async () => ({
        name: (await getPrintConfig(id))?.configName,
        ids: (await getPrintComponents(id)).map((c) => c.id),
      }));
    expect((await design(deskB)).name).toBe('A');
    expect(await design(deskB)).toEqual(await design(deskA));
    const [kept] = await on(deskB, () =>
      selectSql<{ mine: string }>('SELECT "mine" FROM "SYNC_CONFLICT" WHERE "docId" = ?', [id]),
    );
    const mine = JSON.parse(kept.mine) as { page: { configName: string }; components: unknown[] };
    expect(mine.page.configName).toBe('B');
    expect(mine.components).toHaveLength(2);
    const [open] = await on(deskB, listConflicts);
    await on(deskB, () => keepTheirs(open.id));
    expect(await on(deskB, listConflicts)).toEqual([]);
    expect((await design(deskB)).name).toBe('A');
  });

  it('sends everything once the service is back after saves made while it was down', async () => {
    const { id, comps } = await saveDesign(deskA, 'Offline', component('Name', 'name'));
    await sync(deskA);
    store.failCommits = 1000;
    for (let n = 0; n < 50; n += 1) await on(deskA, () => saveRecord(id, comps, { name: `r${n}` }));
    await expect(sync(deskA)).rejects.toThrow('fetch failed');
    expect(deskA.engine.connection).toBe('offline');
    expect(await on(deskA, () => deskA.engine.status())).toBe('Offline: 50 changes waiting');
    store.failCommits = 0;
    await sync(deskA);
    await sync(deskB);
    const names = (await recordsOf(deskB, id)).map((r) => r.name).sort();
    expect(names).toEqual(Array.from({ length: 50 }, (_, n) => `r${n}`).sort());
    expect(await on(deskA, () => deskA.engine.status())).toBe('Shared: up to date');
  });

  it('adopts its own write whose answer was lost: no duplicate, no conflict, rows clean', async () => {
    const { id, comps } = await saveDesign(deskA, 'Lost answer', component('Name', 'name'));
    await sync(deskA);
    const row: RecordRow = { name: 'sent once' };
    await on(deskA, () => saveRecord(id, comps, row));
    store.dropNextAnswer = true;
    await expect(sync(deskA)).rejects.toThrow('fetch failed');
    expect(await unsentOf(deskA)).toBe(1);
    await sync(deskA);
    expect(await unsentOf(deskA)).toBe(0);
    const conflicts = await on(deskA, () => selectSql('SELECT * FROM "SYNC_CONFLICT"'));
    expect(conflicts).toEqual([]);
    await sync(deskB);
    expect(await recordsOf(deskB, id)).toEqual([
      { id: row.id, cid: COMPANY, name: 'sent once', updateOn: expect.any(Number) },
    ]);
  });

  it.each([
    ['a design, read back by the next pull', 'design', false],
    ['a design, met by the next push', 'design', true],
    ['a record, read back by the next pull', 'record', false],
    ['a record, met by the next push', 'record', true],
  ] as const)(
    'sends an edit made after a lost answer on top of its own adopted version: %s',
    async (_case, kind, heldBack) => {
      const { id, comps, row } = await recordOnBoth(deskA, deskB, `Lost ${kind} answer`, 'v0');
      const edit = (name: string) =>
        on(deskA, async () => {
          if (kind === 'record') return saveRecord(id, comps, { id: row.id, name });
          const page = withPageId((await getPrintConfig(id))!);
          return savePrintConfig({ ...page, configName: name }, await getPrintComponents(id));
        });
      const shown = async (desk: Desk) =>
        on(desk, async () =>
          kind === 'record'
            ? (await getRecord(id, String(row.id)))?.name
            : (await getPrintConfig(id))?.configName,
        );

      await edit('sent, answer lost');
      store.dropNextAnswer = true;
      store.holdVisibility = heldBack;
      await expect(sync(deskA)).rejects.toThrow('fetch failed');
      store.holdVisibility = false;
      await edit('edited again');
      await sync(deskA);
      store.release();

      expect(await on(deskA, listConflicts)).toEqual([]);
      expect(await unsentOf(deskA)).toBe(0);
      await sync(deskB);
      expect([await shown(deskA), await shown(deskB)]).toEqual(['edited again', 'edited again']);
      expect(await on(deskB, listConflicts)).toEqual([]);
    },
  );

  it('does not mark a row shared when it was saved again while its earlier version was on its way', async () => {
    const { id, comps } = await saveDesign(deskA, 'Racing save', component('Name', 'name'));
    const row: RecordRow = { name: 'first' };
    await on(deskA, () => saveRecord(id, comps, row));
    const commit = store.commit;
    store.commit = async (writes) => {
      store.commit = commit;
      await saveRecord(id, comps, { id: row.id, name: 'second' });
      return commit(writes);
    };
    // The cycle's next round sends the later save on top of the first.
    await sync(deskA);
    expect(await unsentOf(deskA)).toBe(0);
    await sync(deskB);
    expect((await on(deskB, () => getRecord(id, String(row.id))))?.name).toBe('second');
  });

  it("keeps a save from a screen opened before another desk's version arrived for review, not over it", async () => {
    const { id, comps } = await saveDesign(deskA, 'Open screen', component('Name', 'name'));
    const row: RecordRow = { name: 'loaded' };
    await on(deskA, () => saveRecord(id, comps, row));
    await sync(deskA);
    // A's screen loads the record; this desk's own acknowledged saves never count as stale.
    const loaded = (await on(deskA, () => getRecord(id, String(row.id))))!.updateOn;
    await on(deskA, () => saveRecord(id, comps, { id: row.id, name: 'mine 1' }, loaded));
    await sync(deskA);
    await on(deskA, () => saveRecord(id, comps, { id: row.id, name: 'mine 2' }, loaded));
    await sync(deskA);

    await sync(deskB);
    await on(deskB, async () => {
      const onB = await getRecord(id, String(row.id));
      await saveRecord(id, comps, { id: row.id, name: 'from B' }, onB!.updateOn);
    });
    await sync(deskB);
    await sync(deskA);
    await expect(
      on(deskA, () => saveRecord(id, comps, { id: row.id, name: 'stale A' }, loaded)),
    ).rejects.toThrow(STALE_SAVE);
    expect((await on(deskA, () => getRecord(id, String(row.id))))?.name).toBe('from B');
    const [kept] = await on(deskA, listConflicts);
    expect(kept.mine).toMatchObject({ id: row.id, name: 'stale A' });
    await on(deskA, () => keepTheirs(kept.id));
  });

  it("keeps a design saved in a designer opened before another desk's version arrived", async () => {
    const { id, comps } = await saveDesign(deskA, 'Open designer', component('Name', 'name'));
    await sync(deskA);
    await sync(deskB);
    const opened = await on(deskA, async () => withPageId((await getPrintConfig(id))!));
    await on(deskB, async () =>
      savePrintConfig({ ...withPageId((await getPrintConfig(id))!), configName: 'B' }, comps),
    );
    await sync(deskB);
    await sync(deskA);
    await expect(
      on(deskA, () => savePrintConfig({ ...opened, configName: 'stale A' }, comps)),
    ).rejects.toThrow(STALE_SAVE);
    expect((await on(deskA, () => getPrintConfig(id)))?.configName).toBe('B');
    const [kept] = await on(deskA, listConflicts);
    await on(deskA, () => useMine(kept.id));
    await sync(deskA);
    await sync(deskB);
    expect((await on(deskB, () => getPrintConfig(id)))?.configName).toBe('stale A');
  });

  it("keeps a stale designer save's new backdrop out of the stored design as well", async () => {
    const first = newBackdropReference();
    const page = withPageId({ ...newPage(), configName: 'Backdrop race' });
    const comps = [component('Name', 'name')];
    await on(deskA, () => saveWithBackdrop(page, comps, first, 'Zmlyc3Q='));
    await sync(deskA);
    await sync(deskB);
    const opened = await on(deskA, async () => withPageId((await getPrintConfig(page.id))!));
    await on(deskB, async () =>
      savePrintConfig({ ...withPageId((await getPrintConfig(page.id))!), configName: 'B' }, comps),
    );
    await sync(deskB);
    await sync(deskA);

    await expect(
      on(deskA, () => saveWithBackdrop(opened, comps, newBackdropReference(), 'c2Vjb25k')),
    ).rejects.toThrow(STALE_SAVE);
    expect(await imagesOf(deskA, page.id)).toEqual([
      { id: backdropIdOf(first), imageBase64: 'Zmlyc3Q=' },
    ]);
    expect(await on(deskA, () => getPrintConfig(page.id))).toMatchObject({
      configName: 'B',
      bg: first,
    });
    const [kept] = await on(deskA, listConflicts);
    await on(deskA, () => keepTheirs(kept.id));
  });

  it('stores a pulled backdrop only once its size, chunks and SHA-256 are as named; until then the design waits', async () => {
    const page = withPageId({ ...newPage(), configName: 'Checked scan' });
    const comps = [component('Name', 'name')];
    const first = newBackdropReference();
    await on(deskA, () => saveWithBackdrop(page, comps, first, 'Zmlyc3Q='));
    await sync(deskA);
    await sync(deskB);
    const bytes = Buffer.from('a second scan, ग्राहक 2');
    const second = newBackdropReference();
    await on(deskA, async () =>
      saveWithBackdrop(
        { ...withPageId((await getPrintConfig(page.id))!), configName: 'Second scan' },
        comps,
        second,
        bytes.toString('base64'),
      ),
    );
    await sync(deskA);
    const design = storedDocument(`/SYNC_DESIGNS/${page.id}`);
    const backdrop = design.fields!.backdrop as { mapValue: { fields: Record<string, unknown> } };
    expect(backdrop.mapValue.fields.sha256).toEqual({
      stringValue: createHash('sha256').update(bytes).digest('hex'),
    });

    const chunk = storedDocument(`/SYNC_BACKDROPS/${backdropIdOf(second)}_0`);
    const sent = chunk.fields!.data;
    const damaged = [
      ['a byte changed', { bytesValue: Buffer.from('a second scan, ग्राहक 3').toString('base64') }],
      ['bytes missing', { bytesValue: Buffer.from('a second scan').toString('base64') }],
    ] as const;
    for (const [, data] of damaged) {
      chunk.fields!.data = data;
      await sync(deskB);
      expect(await on(deskB, () => getPrintConfig(page.id))).toMatchObject({
        configName: 'Checked scan',
        bg: first,
      });
      expect(await imagesOf(deskB, page.id)).toEqual([
        { id: backdropIdOf(first), imageBase64: 'Zmlyc3Q=' },
      ]);
      expect(
        await on(deskB, () => selectSql('SELECT "docId", "reason" FROM "SYNC_SKIPPED"')),
      ).toEqual([{ docId: page.id, reason: BACKDROP_NOT_WHOLE }]);
    }

    // Whole again: the next cycle stores the design with its image.
    chunk.fields!.data = sent;
    await sync(deskB);
    expect((await on(deskB, () => getPrintConfig(page.id)))?.bg).toBe(second);
    expect(await imagesOf(deskB, page.id)).toEqual([
      { id: backdropIdOf(second), imageBase64: bytes.toString('base64') },
    ]);
    expect(await on(deskB, () => selectSql('SELECT * FROM "SYNC_SKIPPED"'))).toEqual([]);
  });

  it('keeps an edit waiting while the version it would be pushed over cannot be stored yet', async () => {
    const page = withPageId({ ...newPage(), configName: 'Waiting edit' });
    const comps = [component('Name', 'name')];
    await on(deskA, () => saveWithBackdrop(page, comps, newBackdropReference(), 'Zmlyc3Q='));
    await sync(deskA);
    await sync(deskB);
    const stored = (desk: Desk) =>
      on(desk, async () => withPageId((await getPrintConfig(page.id))!));
    const second = newBackdropReference();
    await on(deskB, async () =>
      saveWithBackdrop({ ...(await stored(deskB)), configName: 'B' }, comps, second, 'c2Vjb25k'),
    );
    await sync(deskB);
    const chunk = storedDocument(`/SYNC_BACKDROPS/${backdropIdOf(second)}_0`);
    const sent = chunk.fields!.data;
    chunk.fields!.data = { bytesValue: 'ZGFtYWdl' };
    await on(deskA, async () =>
      savePrintConfig({ ...(await stored(deskA)), configName: 'A' }, comps),
    );

    const reads = store.counts.batchGet;
    await sync(deskA);
    // One read of the chunks by the pull; no push round after round over the same version.
    expect(store.counts.batchGet - reads).toBe(1);
    expect((await stored(deskA)).configName).toBe('A');
    expect(await unsentOf(deskA)).toBe(1);

    // Whole again: B's version is stored and A's edit is kept for review.
    chunk.fields!.data = sent;
    await sync(deskA);
    expect((await stored(deskA)).configName).toBe('B');
    const [kept] = await on(deskA, listConflicts);
    expect(kept.mine).toMatchObject({ page: { configName: 'A' } });
    await on(deskA, () => keepTheirs(kept.id));
  });

  it('takes the backdrop of a design shared without a SHA-256 on its size and chunks', async () => {
    const page = withPageId({ ...newPage(), configName: 'Older push' });
    const reference = newBackdropReference();
    await on(deskA, () => saveWithBackdrop(page, [component('Name', 'name')], reference, 'b2xk'));
    await sync(deskA);
    const design = storedDocument(`/SYNC_DESIGNS/${page.id}`);
    const backdrop = design.fields!.backdrop as { mapValue: { fields: Record<string, unknown> } };
    delete backdrop.mapValue.fields.sha256;
    await sync(deskB);
    expect(await imagesOf(deskB, page.id)).toEqual([
      { id: backdropIdOf(reference), imageBase64: 'b2xk' },
    ]);
  });

  it('stores a pulled page again when a save added a column between its read of the columns and its batch', async () => {
    const { id, comps, row } = await recordOnBoth(deskA, deskB, 'Column race', 'v0');
    await on(deskB, () => saveRecord(id, comps, { id: row.id, name: 'from B' }));
    await sync(deskB);

    // A's designer grew the design by "Due Date 2" and its record screen saved a value in it
    // while the pull was storing B's version of the same record.
    const grown = [...comps, component('Due Date 2', 'due_date_2')];
    const restore = onceAfterSelect(deskA, 'FROM pragma_table_info(?)', () =>
      saveRecord(id, grown, { id: row.id, name: 'mine', due_date_2: '2026-12-31' }),
    );
    try {
      await sync(deskA);
    } finally {
      restore();
    }
    const onA = await on(deskA, () => getRecord(id, String(row.id)));
    expect(onA).toMatchObject({ name: 'from B', due_date_2: null });
    expect(onA?.updateOn).toBeGreaterThan(0);
    const kept = await on(deskA, listConflicts);
    expect(kept.map((conflict) => conflict.mine)).toEqual([
      expect.objectContaining({ name: 'mine', due_date_2: '2026-12-31' }),
    ]);
    await on(deskA, () => keepTheirs(kept[0].id));
  });

  it("saves a record whose new column a pull added between the save's read of the columns and its own", async () => {
    const { id, comps } = await saveDesign(deskA, 'Column race 2', component('Name', 'name'));
    await on(deskA, () => saveRecord(id, comps, { name: 'first A' }));
    await sync(deskA);
    await sync(deskB);
    const grown = [...(await on(deskB, () => getPrintComponents(id))), component('Note', 'note')];
    await on(deskB, () => saveRecord(id, grown, { name: 'from B', note: 'SELECT 1' }));
    await sync(deskB);

    const row: RecordRow = { name: 'from A', note: 'नोट 2' };
    const restore = onceAfterSelect(deskA, `PRAGMA table_info("tbl_${id}")`, () =>
      deskA.engine.syncOnce(),
    );
    try {
      await on(deskA, () => saveRecord(id, [...comps, component('Note', 'note')], row));
    } finally {
      restore();
    }
    expect((await recordsOf(deskA, id)).map((r) => [r.name, r.note]).sort()).toEqual([
      ['first A', null],
      ['from A', 'नोट 2'],
      ['from B', 'SELECT 1'],
    ]);
  });

  it('delivers a write that became visible after the cursor passed it, in the settle pass', async () => {
    const { id, comps } = await saveDesign(deskA, 'Late', component('Name', 'name'));
    await sync(deskA);
    await sync(deskB);
    store.holdVisibility = true;
    await on(deskA, () => saveRecord(id, comps, { name: 'late' }));
    await sync(deskA);
    store.holdVisibility = false;
    await on(deskA, () => saveRecord(id, comps, { name: 'on time' }));
    await sync(deskA);
    await sync(deskB);
    expect((await recordsOf(deskB, id)).map((r) => r.name)).toEqual(['on time']);
    store.release();
    await sync(deskB, true);
    expect((await recordsOf(deskB, id)).map((r) => r.name).sort()).toEqual(['late', 'on time']);
  });
});
