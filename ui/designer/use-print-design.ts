// The designer's working copy: the page, its component list and the selection, kept as a history
// of edits (see design-edits.ts) and loaded for editing from the route id. Nothing here is stored
// until the screen saves it; the history ends with the screen.
import { useCallback, useMemo, useReducer, type Dispatch } from 'react';
import {
  designOf,
  designReducer,
  startHistory,
  type Design,
  type DesignEdit,
  type DesignHistory,
} from '@/designer/design-edits';
import { load4Edit, newPage } from '@/designer/print-config';

export type DesignLoadState = 'loading' | 'ready' | 'missing' | 'failed';

export interface PrintDesign {
  design: Design;
  history: DesignHistory;
  dispatch: Dispatch<DesignEdit>;
  /** Replaces the working copy with the design the route id names; reports what it found. */
  load4Edit: (routeId: string) => Promise<'ready' | 'missing'>;
}

const freshHistory = () => startHistory(newPage());

export function usePrintDesign(): PrintDesign {
  const [history, dispatch] = useReducer(designReducer, undefined, freshHistory);
  const load = useCallback(async (routeId: string) => {
    const design = await load4Edit(routeId);
    if (design.kind === 'missing') return 'missing';
    if (design.kind === 'stored')
      dispatch({ type: 'load', page: design.page, comps: design.comps });
    return 'ready';
  }, []);
  const design = useMemo(() => designOf(history), [history]);
  return { design, history, dispatch, load4Edit: load };
}
