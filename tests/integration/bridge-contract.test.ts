// The interface's bridge contract (ui/lib/bridge-contract.ts) against the operations the host
// offers, as the harness lists them: an operation added on one side only fails here.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { contractOperations } from '@/testing/contract-operations';
import { startHarness, type Harness } from '../support/services';

let harness: Harness;

beforeAll(async () => {
  harness = await startHarness();
});

afterAll(async () => {
  await harness?.stop();
});

it('names every operation the host offers, each in the host group, and no other', async () => {
  const offered = await harness.offeredOperations();
  expect(offered).toContainEqual({ operation: 'plugin:sql|load', group: 'sql' });
  expect(offered).toContainEqual({ operation: 'greet', group: null });
  // Both ways: the same set of names, and each with the same group.
  expect(contractOperations()).toEqual(
    [...offered].sort((a, b) => (a.operation < b.operation ? -1 : 1)),
  );
});

it('lists the operations only to a caller with the session token', async () => {
  const withoutToken: Record<string, string>[] = [{}, { 'X-Tessaly-Token': 'not-the-token' }];
  for (const headers of withoutToken) {
    const res = await fetch(`${harness.url}/__tessaly/operations`, { headers });
    expect(res.status).toBe(403);
  }
});
