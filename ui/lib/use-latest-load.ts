// Data loading for screens: runs a load whenever its inputs change and hands on only the answer of
// the latest run. A run that a later one (or leaving the screen) superseded delivers nothing.
import { useCallback, useLayoutEffect, useState, type DependencyList } from 'react';
import { recordSilentFailure } from '@/lib/silent-failure';

export interface LatestLoad<T> {
  /** What is loaded, for the console line of a failure no one handles ("the user list"). */
  what: string;
  /** The load, or null while there is nothing to load. `isLatest` tells a multi-step load whether its run still counts. */
  load: ((isLatest: () => boolean) => Promise<T>) | null;
  onAnswer?: (value: T) => void;
  /** Shows the failure; without it the failure stays off the screen and is only recorded. */
  onFailure?: (error: unknown) => void;
}

/**
 * Runs the load that `describe` gives whenever `deps` change, as useEffect runs its body but
 * before the screen is painted: the load's calls go out first, so the host answers them while
 * the page paints the screen that waits for them. `describe` is called then, so every value of
 * the screen it uses belongs in `deps` (the lint checks that where this hook is called). Answers
 * a function that runs the load again, for a screen whose data changed in a way `deps` do not
 * show (an import, say).
 */
export function useLatestLoad<T>(describe: () => LatestLoad<T>, deps: DependencyList): () => void {
  const [round, setRound] = useState(0);
  useLayoutEffect(
    () => {
      const { what, load, onAnswer, onFailure } = describe();
      if (!load) return;
      let latest = true;
      const isLatest = () => latest;
      load(isLatest).then(
        (value) => {
          if (latest) onAnswer?.(value);
        },
        (error: unknown) => {
          if (!latest) return;
          if (onFailure) onFailure(error);
          else recordSilentFailure(what, error);
        },
      );
      return () => {
        latest = false;
      };
    },
    // The caller's deps, checked at the call, decide when a new run starts; `describe` is the
    // caller's function of the render that changed them.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [...deps, round],
  );
  return useCallback(() => setRound((count) => count + 1), []);
}
