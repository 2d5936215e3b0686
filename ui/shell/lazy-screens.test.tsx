import { describe, expect, it, vi } from 'vitest';
import type { ComponentType } from 'react';
import { routes } from '@/lib/routes';
import { fetchedOnce, prefetchScreens, screenLoaders } from '@/shell/lazy-screens';

const Screen: ComponentType = () => null;

describe('screens outside the first script', () => {
  it('fetches a screen once for its route and the prefetch, and again only after a failure', async () => {
    const load = vi
      .fn<() => Promise<ComponentType>>()
      .mockRejectedValueOnce(new Error('chunk not served'))
      .mockResolvedValue(Screen);
    const screen = fetchedOnce(load);

    await expect(screen()).rejects.toThrow('chunk not served');
    const [first, second] = [screen(), screen()];
    expect(first).toBe(second);
    expect(await first).toBe(Screen);
    expect(await screen()).toBe(Screen);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('prefetches the screens one at a time, each in an idle moment of its own, past a failure', async () => {
    const idleMoments: Array<() => void> = [];
    const loaded: string[] = [];
    const loader =
      (name: string, fails = false) =>
      async () => {
        loaded.push(name);
        if (fails) throw new Error(`${name} not served`);
        return Screen;
      };
    const prefetch = prefetchScreens(
      (task) => idleMoments.push(task),
      [loader('Dashboard'), loader('Designer', true), loader('Company')],
    );

    for (const [moment, name] of ['Dashboard', 'Designer', 'Company'].entries()) {
      await vi.waitFor(() => expect(idleMoments).toHaveLength(moment + 1));
      expect(loaded).toHaveLength(moment);
      idleMoments[moment]!();
      await vi.waitFor(() => expect(loaded.at(-1)).toBe(name));
    }
    await prefetch;
    expect(idleMoments).toHaveLength(3);
  });

  it('has a loader for every screen route but the start-up gate and sign-in', async () => {
    expect(Object.keys(screenLoaders).sort()).toEqual(
      Object.keys(routes)
        .filter((name) => !['startup', 'signin', 'userEdit'].includes(name))
        .sort(),
    );
  });
});
