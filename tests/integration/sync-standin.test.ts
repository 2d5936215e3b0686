// Sharing between desks against the stand-in in its auth mode: two installations (two harnesses,
// their own data folders) of one company, each engine signed in with its own sync account and
// stepped by the test, and a second company that must see nothing of the first.
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  installHarnessBridge,
  repoRoot,
  settingsFor,
  startHarness,
  startStandin,
  type Harness,
  type Standin,
} from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import {
  component,
  harnessOfItsOwn,
  signedInTransport,
  syncDesks,
  type SyncDesk,
} from './sync-desks';
import { createBaseTables } from '@/storage/base-schema';
import { selectSql } from '@/storage/company-db';
import {
  getPrintComponents,
  getPrintConfig,
  newPage,
  savePrintConfig,
  withPageId,
} from '@/designer/print-config';
import { getRecord, saveRecord, type RecordRow } from '@/records/record-tables';
import { newBackdropReference, storeBackdropStatements } from '@/designer/backdrop-store';
import { FirestoreRestError, restTransport } from '@/cloud/firestore-rest';
import { SyncEngine } from '@/sync/sync-engine';
import { syncCounts } from '@/sync/sync-status';
import { listConflicts } from '@/sync/sync-conflicts';

const C1 = 'CompanyOne0000000001';
const C2 = 'CompanyTwo0000000002';
const DESK_A = { email: 'desk.a@company-one.test', password: 'Desk-A pass 1' };
const DESK_B = { email: 'desk.b@company-one.test', password: 'Desk-B pass 2' };
const OFFICE_C2 = { email: 'office@company-two.test', password: 'दफ़्तर SELECT 3' };

interface Desk extends SyncDesk {
  configHome: string;
}

let standin: Standin;
let settings: Record<string, unknown>;
const desks: Desk[] = [];
const homes: string[] = [];

const { on, sync, saveDesign, recordOnBoth, recordsOf } = syncDesks(() => settings);

async function engineFor(company: string, deskId: string, account: typeof DESK_A) {
  installHarnessBridge(desks[0]?.harness ?? ({} as Harness), settings);
  const transport = await signedInTransport(account);
  return new SyncEngine({ transport, companyId: company, deskId, now: () => Date.now() });
}

async function newDesk(company: string, deskId: string, account: typeof DESK_A): Promise<Desk> {
  const { harness, configHome } = await harnessOfItsOwn();
  homes.push(configHome);
  const desk = { harness, configHome, company, engine: await engineFor(company, deskId, account) };
  desks.push(desk);
  await on(desk, createBaseTables);
  return desk;
}

/** Kills the desk's harness outright and starts another on the same data folder. */
async function killAndRestart(desk: Desk): Promise<void> {
  const { process: child } = desk.harness;
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGKILL');
    await new Promise((done) => child.once('exit', done));
  }
  desk.harness = await startHarness({ configHome: desk.configHome });
}

async function faults(plan: Record<string, unknown>): Promise<void> {
  const res = await fetch(`${standin.url}/__standin/faults`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(plan),
  });
  expect(res.status).toBe(200);
}

let deskA: Desk;
let deskB: Desk;

beforeAll(async () => {
  installMemoryLocalStorage();
  standin = await startStandin({
    seed: join(repoRoot, 'cloud-standin/test-fixtures/sync-seed.json'),
    requireAuth: true,
    allowFaults: true,
  });
  settings = settingsFor(standin.url, {
    defaultCompanyId: C1,
    firebase: { ...(settingsFor(standin.url).firebase as object), apiKey: 'test-api-key' },
  });
  installHarnessBridge({} as Harness, settings);
  deskA = await newDesk(C1, 'DeskA0000000000001', DESK_A);
  deskB = await newDesk(C1, 'DeskB0000000000001', DESK_B);
});

afterAll(async () => {
  await Promise.all(desks.map((desk) => desk.harness.stop()));
  await standin?.stop();
  for (const home of homes) rmSync(home, { recursive: true, force: true });
});

describe('sharing through the stand-in', () => {
  it('carries a design and records both ways between two signed-in desks', async () => {
    const { id, comps } = await saveDesign(
      deskA,
      'Invoice नमूना 3',
      component('Party Name', 'party_name'),
      component('Order', 'Order'),
      component('Amount 2', 'amount_2'),
    );
    const labels = comps.map((c) => c.label);
    const fromA: RecordRow = {
      [labels[0]]: 'राम Traders',
      [labels[1]]: 'GROUP BY',
      [labels[2]]: '7',
    };
    await on(deskA, () => saveRecord(id, comps, fromA));
    await sync(deskA);
    await sync(deskB);
    const onB = await on(deskB, () => getPrintComponents(id));
    expect(onB.map((c) => [c.id, c.label])).toEqual(comps.map((c) => [c.id, c.label]));
    expect((await on(deskB, () => getPrintConfig(id)))?.configName).toBe('Invoice नमूना 3');

    await on(deskB, () =>
      saveRecord(id, [...onB, component('Due', 'due')], { [labels[0]]: 'B', due: 'x' }),
    );
    await sync(deskB);
    await sync(deskA);
    expect(await recordsOf(deskA, id)).toEqual(await recordsOf(deskB, id));
    expect(await recordsOf(deskA, id)).toHaveLength(2);
  });

  it('carries a design of three components with a 5 MB backdrop: the image arrives byte for byte', async () => {
    const bytes = Buffer.alloc(5 * 1024 * 1024);
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 7919 + (i >> 11)) % 251;
    const base64 = bytes.toString('base64');
    const reference = newBackdropReference();
    const comps = [component('A', 'a'), component('B', 'b'), component('C', 'c')];
    const id = await on(deskA, async () => {
      const page = withPageId({ ...newPage(), configName: 'Scan', bg: reference });
      await savePrintConfig(page, comps, (confId) =>
        storeBackdropStatements(reference, { contentType: 'image/png', base64 }, confId),
      );
      return page.id;
    });
    await sync(deskA);
    await sync(deskA);
    await sync(deskB);
    const image = (desk: Desk) =>
      on(desk, () =>
        selectSql<{ contentType: string; imageBase64: string }>(
          'SELECT "contentType", "imageBase64" FROM "PRINT_CONFIG_BACKDROP" WHERE "confId" = ?',
          [id],
        ),
      );
    const [onB] = await image(deskB);
    expect(onB.contentType).toBe('image/png');
    expect(Buffer.from(onB.imageBase64, 'base64').equals(bytes)).toBe(true);
    expect((await on(deskB, () => getPrintConfig(id)))?.bg).toBe(reference);
    expect((await on(deskB, () => getPrintComponents(id))).map((c) => c.label)).toEqual([
      'a',
      'b',
      'c',
    ]);
  });

  it('keeps the first committed edit of one record on both desks and the other in its conflicts', async () => {
    const { id, comps, row } = await recordOnBoth(deskA, deskB, 'Both', 'original');
    await on(deskA, () => saveRecord(id, comps, { id: row.id, name: 'A' }));
    await on(deskB, () => saveRecord(id, comps, { id: row.id, name: 'B' }));
    await sync(deskA);
    await sync(deskB);
    const name = async (desk: Desk) => (await on(desk, () => getRecord(id, String(row.id))))?.name;
    expect([await name(deskA), await name(deskB)]).toEqual(['A', 'A']);
    const [kept] = await on(deskB, listConflicts);
    expect(kept.mine).toMatchObject({ name: 'B' });
  });

  it('sends 50 saves made while the service was down once it is back, each once', async () => {
    const { id, comps } = await saveDesign(deskA, 'Down', component('Name', 'name'));
    await sync(deskA);
    await faults({ failCommits: 1000 });
    for (let n = 0; n < 50; n += 1) await on(deskA, () => saveRecord(id, comps, { name: `n${n}` }));
    await expect(sync(deskA)).rejects.toBeInstanceOf(FirestoreRestError);
    expect(await on(deskA, () => deskA.engine.status())).toBe('Offline: 50 changes waiting');
    await faults({ failCommits: 0 });
    await sync(deskA);
    await sync(deskB);
    expect((await recordsOf(deskB, id)).map((r) => r.name).sort()).toEqual(
      Array.from({ length: 50 }, (_, n) => `n${n}`).sort(),
    );
  });

  it('adopts a commit whose answer was lost, after the desk was killed: no duplicate, no conflict', async () => {
    const { id, comps } = await saveDesign(deskA, 'Dropped', component('Name', 'name'));
    await sync(deskA);
    const row: RecordRow = { name: 'once' };
    await on(deskA, () => saveRecord(id, comps, row));
    await faults({ dropAnswers: 1 });
    await expect(sync(deskA)).rejects.toThrow();
    await killAndRestart(deskA);
    const conflictsBefore = (await on(deskA, listConflicts)).length;
    await sync(deskA);
    expect((await on(deskA, syncCounts)).waiting).toBe(0);
    expect((await on(deskA, listConflicts)).length).toBe(conflictsBefore);
    await sync(deskB);
    expect((await recordsOf(deskB, id)).map((r) => r.name)).toEqual(['once']);
    const [integrity] = await on(deskA, () =>
      selectSql<{ integrity_check: string }>('PRAGMA integrity_check'),
    );
    expect(integrity.integrity_check).toBe('ok');
  });

  it('converges after the desk is killed while it applies a pulled page; the database stays whole', async () => {
    const { id, comps } = await saveDesign(deskA, 'Killed pull', component('Name', 'name'));
    for (let n = 0; n < 30; n += 1) await on(deskA, () => saveRecord(id, comps, { name: `k${n}` }));
    await sync(deskA);
    // B's harness dies just as the page of records and its cursor are sent.
    const victim = deskB.harness;
    await expect(
      on(deskB, async () => {
        const api = (globalThis as unknown as { __TESSALY__: { invoke: Harness['invoke'] } })
          .__TESSALY__;
        const forward = api.invoke;
        api.invoke = async (operation, args) => {
          const text = JSON.stringify(args ?? {});
          if (
            operation === 'plugin:sql|batch' &&
            text.includes('SYNC_STATE') &&
            text.includes(id)
          ) {
            victim.process.kill('SIGKILL');
            await new Promise((done) => victim.process.once('exit', done));
          }
          return forward(operation, args);
        };
        return deskB.engine.syncOnce();
      }),
    ).rejects.toThrow();
    await killAndRestart(deskB);
    await sync(deskB);
    expect((await recordsOf(deskB, id)).map((r) => r.name).sort()).toEqual(
      Array.from({ length: 30 }, (_, n) => `k${n}`).sort(),
    );
    const [integrity] = await on(deskB, () =>
      selectSql<{ integrity_check: string }>('PRAGMA integrity_check'),
    );
    expect(integrity.integrity_check).toBe('ok');
    expect((await on(deskB, syncCounts)).waiting).toBe(0);
  });

  it('delivers a commit that became visible late in the settle pass', async () => {
    const { id, comps } = await saveDesign(deskA, 'Late', component('Name', 'name'));
    await sync(deskA);
    await sync(deskB);
    await faults({ delayVisibility: { commits: 1, ms: 1500 } });
    await on(deskA, () => saveRecord(id, comps, { name: 'late' }));
    await sync(deskA);
    await on(deskA, () => saveRecord(id, comps, { name: 'on time' }));
    await sync(deskA);
    await sync(deskB);
    await new Promise((done) => setTimeout(done, 1600));
    await sync(deskB, true);
    expect((await recordsOf(deskB, id)).map((r) => r.name).sort()).toEqual(['late', 'on time']);
  });

  it('keeps a second company apart: it sees nothing of the first, and is refused on its paths', async () => {
    const office = await newDesk(C2, 'DeskC0000000000001', OFFICE_C2);
    await sync(office);
    const tables = await on(office, () =>
      selectSql<{ name: string }>(
        `SELECT "name" FROM sqlite_master WHERE "name" LIKE 'tbl\\_%' ESCAPE '\\'`,
      ),
    );
    expect(tables).toEqual([]);
    const intruder = await engineFor(C1, 'DeskC0000000000001', OFFICE_C2);
    const onC1 = { ...office, company: C1, engine: intruder };
    await expect(sync(onC1)).rejects.toMatchObject({
      status: 'PERMISSION_DENIED',
      httpStatus: 403,
    });
    // The card says it was refused, never "Shared".
    expect(intruder.connection).toEqual({ refused: expect.stringMatching(/\w/) });
    const anonymous = new SyncEngine({
      transport: restTransport(),
      companyId: C1,
      deskId: 'X',
      now: Date.now,
    });
    await expect(sync({ ...onC1, engine: anonymous })).rejects.toMatchObject({ httpStatus: 401 });
  });
});
