// Every row the bridge confirmed is on disk: the harness holding the data folder is killed
// outright (SIGKILL: no shutdown of its own runs), and the next one on the folder reads each
// confirmed row back. A second harness started meanwhile is refused and changes nothing.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, expect, it } from 'vitest';
import { harnessBin, startHarness, type Harness } from '../support/services';

const configHome = mkdtempSync(join(tmpdir(), 'tessaly-kill-'));
const DB = 'sqlite:Ledger 2024.db';
const started: Harness[] = [];

afterAll(async () => {
  for (const harness of started) await harness.stop();
  rmSync(configHome, { recursive: true, force: true });
});

/** A harness on the shared folder that must be refused: its status and standard error. */
function refusedStart(): Promise<{ status: number | null; stderr: string }> {
  const child = spawn(harnessBin, ['--port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
  });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += String(d)));
  return new Promise((done) => child.once('close', (status) => done({ status, stderr })));
}

type Row = { id: number; name: string; amount: number };

it('keeps every confirmed row when the harness is killed', async () => {
  const first = await startHarness({ configHome });
  started.push(first);
  const refused = await refusedStart();
  expect(refused.status).toBe(101);
  expect(refused.stderr).toContain(
    `the program is already running with the data folder ${join(configHome, 'com.tessaly.app')}`,
  );

  await first.invoke('plugin:sql|load', { db: DB });
  await first.invoke('plugin:sql|execute', {
    db: DB,
    query: 'CREATE TABLE "Select" ("id" INTEGER PRIMARY KEY, "name" TEXT, "amount" REAL)',
    values: [],
  });
  const confirmed: Row[] = [];
  const insert = 'INSERT INTO "Select" ("id", "name", "amount") VALUES (?, ?, ?)';
  // One statement a call, each confirmed before the next is sent.
  const single: Row[] = [
    { id: 1, name: 'राम ट्रेडर्स', amount: 1250.5 },
    { id: 2, name: 'DROP TABLE Party; --', amount: 0 },
    { id: 3, name: 'Invoice 2024 Q4', amount: -17.25 },
  ];
  for (const row of single) {
    await first.invoke('plugin:sql|execute', {
      db: DB,
      query: insert,
      values: [row.id, row.name, row.amount],
    });
    confirmed.push(row);
  }
  // Many in one batch, confirmed together.
  const batch: Row[] = Array.from({ length: 200 }, (_, i) => ({
    id: 100 + i,
    name: `Party ${i} खाता`,
    amount: i * 3.5,
  }));
  await first.invoke('plugin:sql|batch', {
    db: DB,
    statements: batch.map((row) => ({ query: insert, values: [row.id, row.name, row.amount] })),
  });
  confirmed.push(...batch);
  // A change to a confirmed row is confirmed too.
  await first.invoke('plugin:sql|execute', {
    db: DB,
    query: 'UPDATE "Select" SET "amount" = ? WHERE "id" = ?',
    values: [99.75, 2],
  });
  confirmed[1] = { ...confirmed[1], amount: 99.75 };

  first.process.kill('SIGKILL');
  await new Promise((done) => first.process.once('exit', done));

  const next = await startHarness({ configHome });
  started.push(next);
  await next.invoke('plugin:sql|load', { db: DB });
  const rows = await next.invoke<Row[]>('plugin:sql|select', {
    db: DB,
    query: 'SELECT "id", "name", "amount" FROM "Select" ORDER BY "id"',
    values: [],
  });
  expect(rows).toEqual(confirmed);
});
