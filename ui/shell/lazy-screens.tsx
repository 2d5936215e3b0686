// The screens that are not part of the first script. Each one is fetched when its route first
// opens, or earlier, while the page is idle after sign-in, so that opening it later does not wait.
import { lazy, type ComponentType } from 'react';
import { whenIdle, type IdleScheduler } from '@/lib/when-idle';

type ScreenLoader = () => Promise<ComponentType>;

/** One fetch per screen, shared by its route and the prefetch; a failed fetch may be tried again. */
export function fetchedOnce(load: ScreenLoader): ScreenLoader {
  let pending: Promise<ComponentType> | undefined;
  return () => {
    pending ??= load().catch((error: unknown) => {
      pending = undefined;
      throw error;
    });
    return pending;
  };
}

/** A screen fetched together with the theme it is drawn in. */
function themedScreen(screen: () => Promise<ComponentType>): ScreenLoader {
  return fetchedOnce(async () => {
    const [{ themed }, Screen] = await Promise.all([import('@/shell/themed-screen'), screen()]);
    return themed(Screen);
  });
}

export const screenLoaders = {
  home: themedScreen(() => import('@/records/dashboard-screen').then((m) => m.DashboardScreen)),
  configList: themedScreen(() =>
    import('@/designer/config-list-screen').then((m) => m.ConfigListScreen),
  ),
  designer: themedScreen(() => import('@/designer/designer-screen').then((m) => m.DesignerScreen)),
  record: themedScreen(() => import('@/records/record-screen').then((m) => m.RecordScreen)),
  recordList: themedScreen(() =>
    import('@/records/record-list-screen').then((m) => m.RecordListScreen),
  ),
  company: themedScreen(() => import('@/shell/company-with-sharing').then((m) => m.CompanyPage)),
} satisfies Record<string, ScreenLoader>;

export type LazyScreenName = keyof typeof screenLoaders;

const lazyScreens = new Map(
  Object.entries(screenLoaders).map(([name, load]) => [
    name,
    lazy(() => load().then((Screen) => ({ default: Screen }))),
  ]),
);

/** The route element of a screen outside the first script. */
export function LazyScreen({ name }: { name: LazyScreenName }) {
  const Screen = lazyScreens.get(name)!;
  return <Screen />;
}

/**
 * Fetches every screen outside the first script, one at a time, each in an idle moment. A screen
 * that fails to arrive here is fetched again when its route opens.
 */
export async function prefetchScreens(
  schedule: IdleScheduler = whenIdle,
  loaders: readonly ScreenLoader[] = Object.values(screenLoaders),
): Promise<void> {
  for (const load of loaders) {
    await new Promise<void>((resume) => schedule(resume));
    await load().catch(() => undefined);
  }
}
