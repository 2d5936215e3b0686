// Stopping the harness (SIGTERM, as the test support and run-harness.sh do) while the bridge
// runs a statement that would never end on its own.
import { expect, it } from 'vitest';
import { startHarness } from '../support/services';

const NEVER_ENDING =
  'WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) AS n FROM r';

it('stops the statement, settles its call and exits with status 0', async () => {
  const harness = await startHarness();
  const db = 'sqlite:Company2.db';
  await harness.invoke('plugin:sql|load', { db });
  const pending = harness.invoke('plugin:sql|select', { db, query: NEVER_ENDING, values: [] }).then(
    () => 'answered',
    (error: Error) => error.message,
  );
  // A round trip on another database: by its answer the harness has taken the first call.
  await harness.invoke('plugin:sql|load', { db: 'sqlite:Other.db' });
  expect(
    await harness.invoke('plugin:sql|select', {
      db: 'sqlite:Other.db',
      query: 'SELECT 1 AS one',
      values: [],
    }),
  ).toEqual([{ one: 1 }]);

  const stopping = Date.now();
  await harness.stop();
  console.log(`the harness ended ${Date.now() - stopping} ms after SIGTERM`);
  expect(harness.process.exitCode).toBe(0);
  // Refused with "interrupted", or dropped with its connection as the server stops.
  expect(await pending).not.toBe('answered');
});
