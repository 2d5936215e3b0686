// Data loading for screens: runs a load whenever its inputs change and hands on only the answer of
// the latest run. A run that a later one (or leaving the screen) superseded delivers nothing.
import { useEffect, type DependencyList } from 'react';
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

export function useLatestLoad<T>(
  { what, load, onAnswer, onFailure }: LatestLoad<T>,
  deps: DependencyList,
): void {
  useEffect(() => {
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
    // The caller's deps decide when a new run starts, as with useEffect.
  }, deps);
}
