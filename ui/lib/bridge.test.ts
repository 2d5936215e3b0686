import { afterEach, describe, expect, it } from 'vitest';
import { MISSING_HOST_MESSAGE, invoke, windowLabel } from '@/lib/bridge';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';

describe('bridge client', () => {
  let host: FakeHost | undefined;
  afterEach(() => host?.uninstall());

  it('passes the operation and arguments and resolves with the answer', async () => {
    host = installFakeHost(() => [1, 5]);
    await expect(
      invoke('plugin:sql|execute', { db: 'sqlite:a.db', query: 'x', values: [] }),
    ).resolves.toEqual([1, 5]);
    expect(host.calls).toEqual([
      { operation: 'plugin:sql|execute', args: { db: 'sqlite:a.db', query: 'x', values: [] } },
    ]);
    expect(windowLabel()).toBe('main');
  });

  it.each([
    ['an Error', new Error('no such table: T')],
    ['a message text', 'no such table: T'],
    ['an object with a message', { message: 'no such table: T' }],
  ])('rejects with an Error carrying the host text when refused with %s', async (_name, reason) => {
    host = installFakeHost(() => {
      throw reason;
    });
    const failure = await invoke('plugin:sql|select', { db: 'sqlite:a.db', query: 'x' }).catch(
      (e: unknown) => e,
    );
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('no such table: T');
  });

  it('rejects clearly when the page has no host', async () => {
    await expect(invoke('greet', { name: 'x' })).rejects.toThrow(MISSING_HOST_MESSAGE);
  });
});
