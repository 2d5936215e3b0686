import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { useLatestLoad, type LatestLoad } from '@/lib/use-latest-load';
import { deferred } from '@/testing/deferred';

/** Draws the hook for a company name; each name's load answers when the test says so. */
function renderLoads(handlers: Pick<LatestLoad<string>, 'onAnswer' | 'onFailure'>) {
  const pending = new Map<string, ReturnType<typeof deferred<string>>>();
  const view = renderHook(
    ({ company }: { company: string | null }) =>
      useLatestLoad(
        () => ({
          what: 'the company name',
          load: company
            ? () => {
                const answer = deferred<string>();
                pending.set(company, answer);
                return answer.promise;
              }
            : null,
          ...handlers,
        }),
        [company],
      ),
    { initialProps: { company: 'Acme Traders 2' as string | null } },
  );
  return { ...view, pending: (company: string) => pending.get(company)! };
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('useLatestLoad', () => {
  it('hands on only the answer of the latest run, even when an earlier one answers last', async () => {
    const onAnswer = vi.fn();
    const { rerender, pending } = renderLoads({ onAnswer });
    rerender({ company: 'नमस्ते SELECT Ltd' });
    pending('नमस्ते SELECT Ltd').resolve('second');
    await waitFor(() => expect(onAnswer).toHaveBeenCalledWith('second'));
    pending('Acme Traders 2').resolve('first');
    await pending('Acme Traders 2').promise;
    expect(onAnswer.mock.calls).toEqual([['second']]);
  });

  it('runs the load again when asked, handing on only the answer of the new run', async () => {
    const onAnswer = vi.fn();
    const { result, pending } = renderLoads({ onAnswer });
    const first = pending('Acme Traders 2');
    act(() => result.current());
    const second = pending('Acme Traders 2');
    expect(second).not.toBe(first);
    second.resolve('after the import');
    await waitFor(() => expect(onAnswer).toHaveBeenCalledWith('after the import'));
    first.resolve('before the import');
    await first.promise;
    expect(onAnswer.mock.calls).toEqual([['after the import']]);
  });

  it('delivers nothing after the screen has gone, neither answer nor failure', async () => {
    const onAnswer = vi.fn();
    const onFailure = vi.fn();
    const { unmount, pending } = renderLoads({ onAnswer, onFailure });
    unmount();
    pending('Acme Traders 2').reject(new Error('database is locked'));
    await pending('Acme Traders 2').promise.catch(() => undefined);
    expect(onAnswer).not.toHaveBeenCalled();
    expect(onFailure).not.toHaveBeenCalled();
  });

  it('gives a failure to onFailure, or records it on the console when nothing shows it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const onFailure = vi.fn();
    const shown = renderLoads({ onFailure });
    shown.pending('Acme Traders 2').reject(new Error('no such table: PRINT_CONFIG'));
    await waitFor(() =>
      expect(onFailure).toHaveBeenCalledWith(new Error('no such table: PRINT_CONFIG')),
    );
    expect(warn).not.toHaveBeenCalled();

    const silent = renderLoads({});
    silent.pending('Acme Traders 2').reject(new Error('database is locked'));
    await waitFor(() =>
      expect(warn).toHaveBeenCalledWith('Could not load the company name: database is locked'),
    );
  });
});
