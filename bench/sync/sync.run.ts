// Benchmark of sharing between desks: N records saved on desk A (stored as the record screen
// stores them, unsent), A's cycle pushing them, then B's cycle pulling them until the last is in
// B's database, where its record list reads. Counts the commits, the request bytes and the
// documents read per record.
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import {
  installHarnessBridge,
  repoRoot,
  settingsFor,
  startStandin,
  type Harness,
  type Standin,
} from '../../tests/support/services';
import { installMemoryLocalStorage } from '../../tests/integration/cloud-env';
import {
  harnessOfItsOwn,
  signedInTransport,
  syncDesks,
  type SyncDesk,
} from '../../tests/integration/sync-desks';
import { createBaseTables } from '@/storage/base-schema';
import { createTable, execBatch, upsertStatements } from '@/storage/company-db';
import { mintId } from '@/cloud/mint-id';
import { newComponent } from '@/designer/print-config';
import { getRecord, recordColumnMap, recordTableName } from '@/records/record-tables';
import { type FirestoreTransport } from '@/cloud/firestore-rest';
import { SyncEngine } from '@/sync/sync-engine';
import { QUICK, benchRuns, median } from '../bench-run';

const RECORDS = QUICK ? 300 : 10_000;
const RUNS = benchRuns(3);
const COMPANY = 'CompanyOne0000000001';
const FIELDS = ['Party Name', 'Amount', 'नाम', 'Order', 'City 2'];

interface Counted extends FirestoreTransport {
  commits: number;
  bytes: number;
  read: number;
}

/** The transport, counting commits, request bytes and documents answered. */
function counted(inner: FirestoreTransport): Counted {
  const counts = { commits: 0, bytes: 0, read: 0 };
  return Object.assign(counts, {
    documentsPath: inner.documentsPath,
    commit: async (writes: Parameters<FirestoreTransport['commit']>[0]) => {
      counts.commits += 1;
      counts.bytes += JSON.stringify({ writes }).length;
      return inner.commit(writes);
    },
    runQuery: async (parent: string, query: unknown) => {
      counts.bytes += JSON.stringify({ structuredQuery: query }).length;
      const answer = await inner.runQuery(parent, query);
      counts.read += Math.max(1, answer.filter((item) => item.document).length);
      return answer;
    },
    batchGet: async (names: string[]) => {
      counts.bytes += JSON.stringify({ documents: names }).length;
      counts.read += names.length;
      return inner.batchGet(names);
    },
  });
}

let standin: Standin;
let settings: Record<string, unknown>;
const harnesses: Harness[] = [];
const homes: string[] = [];
const { on, saveDesign } = syncDesks(() => settings);

interface Desk extends SyncDesk {
  transport: Counted;
}

async function desk(account: { email: string; password: string }, deskId: string): Promise<Desk> {
  const { harness, configHome } = await harnessOfItsOwn();
  homes.push(configHome);
  harnesses.push(harness);
  installHarnessBridge(harness, settings);
  const transport = counted(await signedInTransport(account));
  const engine = new SyncEngine({ transport, companyId: COMPANY, deskId, now: Date.now });
  const made = { harness, transport, engine, company: COMPANY };
  await on(made, createBaseTables);
  return made;
}

let deskA: Desk;
let deskB: Desk;

beforeAll(async () => {
  installMemoryLocalStorage();
  standin = await startStandin({
    seed: join(repoRoot, 'cloud-standin/test-fixtures/sync-seed.json'),
    requireAuth: true,
  });
  settings = settingsFor(standin.url, {
    defaultCompanyId: COMPANY,
    firebase: { ...(settingsFor(standin.url).firebase as object), apiKey: 'bench-key' },
  });
  installHarnessBridge({} as Harness, settings);
  deskA = await desk({ email: 'desk.a@company-one.test', password: 'Desk-A pass 1' }, 'BenchDeskA');
  deskB = await desk({ email: 'desk.b@company-one.test', password: 'Desk-B pass 2' }, 'BenchDeskB');
});

afterAll(async () => {
  await Promise.all(harnesses.map((harness) => harness.stop()));
  await standin?.stop();
  for (const home of homes) rmSync(home, { recursive: true, force: true });
});

/** A design and N unsent records on A, written as saves write them; answers the last id. */
async function savedOnA(run: number): Promise<{ configId: string; lastId: string }> {
  const design = await saveDesign(
    deskA,
    `Bench ${run}`,
    ...FIELDS.map((name) => ({ ...newComponent(), cname: name, content: name })),
  );
  // The design goes first, so the measured cycles carry the records only.
  await on(deskA, () => deskA.engine.syncOnce());
  await on(deskB, () => deskB.engine.syncOnce());
  return on(deskA, async () => {
    const table = recordTableName(design.id);
    await createTable(table, recordColumnMap(design.comps));
    let lastId = '';
    for (let start = 0; start < RECORDS; start += 500) {
      const statements = [];
      for (let n = start; n < Math.min(RECORDS, start + 500); n += 1) {
        lastId = mintId('APP_IDS');
        const row: Record<string, unknown> = { id: lastId, cid: COMPANY };
        design.comps.forEach((comp, i) => (row[comp.label] = `${FIELDS[i]} ${n} राम`));
        statements.push(...upsertStatements(table, row));
      }
      await execBatch(statements);
    }
    return { configId: design.id, lastId };
  });
}

it(`shares ${RECORDS} records from desk A to desk B`, async () => {
  const push: number[] = [];
  const pull: number[] = [];
  let commits = 0;
  let bytes = 0;
  let reads = 0;
  for (let run = 0; run < RUNS; run += 1) {
    const { configId, lastId } = await savedOnA(run);
    const before = {
      commits: deskA.transport.commits,
      bytes: deskA.transport.bytes,
      read: deskB.transport.read,
    };
    const bBytes = deskB.transport.bytes;
    let started = performance.now();
    await on(deskA, () => deskA.engine.syncOnce());
    push.push(performance.now() - started);
    started = performance.now();
    let arrived = false;
    while (!arrived) {
      arrived = await on(deskB, async () => {
        await deskB.engine.syncOnce();
        // Stored where B's record list reads it (the list itself shows the newest 300 only).
        return (await getRecord(configId, lastId)) !== undefined;
      });
    }
    pull.push(performance.now() - started);
    commits += deskA.transport.commits - before.commits;
    bytes += deskA.transport.bytes - before.bytes + (deskB.transport.bytes - bBytes);
    reads += deskB.transport.read - before.read;
  }
  const perRun = (value: number) => Math.round(value / RUNS);
  console.log(`sync ${RECORDS} records, ${RUNS} run(s), medians:`);
  console.log(`  A push            ${median(push).toFixed(0)} ms`);
  console.log(`  B pull and apply  ${median(pull).toFixed(0)} ms`);
  console.log(`  A save to B list  ${(median(push) + median(pull)).toFixed(0)} ms`);
  console.log(`  commits per run ${perRun(commits)}, request bytes per run ${perRun(bytes)}`);
  console.log(`sync reads per record ${(reads / RUNS / RECORDS).toFixed(2)}`);
});
