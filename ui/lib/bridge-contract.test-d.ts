// The bridge contract at the type level. The unit project runs this file in Vitest's typecheck
// mode: the type checker reads it, each expectation below is a check of the compiler's, and every
// line marked @ts-expect-error must be refused by it, or the run fails. The wrong calls sit in a
// function that never runs.
import { describe, expectTypeOf, it } from 'vitest';
import { invoke } from '@/lib/bridge';
import type { AnswerOf } from '@/lib/bridge-contract';

async function wrongCallsTheTypeCheckRefuses(db: string): Promise<void> {
  // @ts-expect-error an operation the contract does not name
  await invoke('plugin:sql|vacuum', { db });
  // @ts-expect-error a required argument missing
  await invoke('plugin:sql|execute', { db });
  // @ts-expect-error an argument of the wrong type
  await invoke('plugin:window|set_size', { label: 'main', value: { Logical: { width: '1024' } } });
  // @ts-expect-error an argument the operation does not take
  await invoke('plugin:print|set_paper_size', { widthMm: 210, heightMm: 297, scale: 1 });
  // @ts-expect-error arguments left out where some are required
  await invoke('greet');
  // @ts-expect-error the answer used as what it is not: load answers the database's name
  const rows: number = await invoke('plugin:sql|load', { db });
  // @ts-expect-error select answers rows, not a count
  (await invoke('plugin:sql|select', { db, query: 'SELECT 1' })).toFixed();
  void rows;
}

describe('the bridge contract', () => {
  it('types each answer from the table', () => {
    expectTypeOf(invoke<'plugin:sql|load'>).returns.resolves.toEqualTypeOf<string>();
    expectTypeOf(invoke<'plugin:window|is_maximized'>).returns.resolves.toEqualTypeOf<boolean>();
    expectTypeOf<AnswerOf<'plugin:sql|execute'>>().toEqualTypeOf<[number, number]>();
    expectTypeOf<AnswerOf<'plugin:print|set_paper_size'>>().toEqualTypeOf<null>();
    // Arguments that are all optional may be left out.
    expectTypeOf(invoke<'plugin:sql|close'>).toBeCallableWith('plugin:sql|close');
    expectTypeOf(wrongCallsTheTypeCheckRefuses).toBeFunction();
  });
});
