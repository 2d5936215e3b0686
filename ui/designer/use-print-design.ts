// The designer's working copy: the page and its component list, loaded for editing from the
// route id. Nothing here is stored until the screen saves it.
import { useCallback, useState } from 'react';
import { load4Edit, newPage, type PrintComponent, type PrintConfig } from '@/designer/print-config';

export type DesignLoadState = 'loading' | 'ready' | 'missing' | 'failed';

export interface PrintDesign {
  page: PrintConfig;
  setPage: (update: (page: PrintConfig) => PrintConfig) => void;
  comps: PrintComponent[];
  setComps: (update: (comps: PrintComponent[]) => PrintComponent[]) => void;
  /** Replaces the working copy with the design the route id names; reports what it found. */
  load4Edit: (routeId: string) => Promise<'ready' | 'missing'>;
}

export function usePrintDesign(): PrintDesign {
  const [page, setPage] = useState<PrintConfig>(newPage);
  const [comps, setComps] = useState<PrintComponent[]>([]);
  const load = useCallback(async (routeId: string) => {
    const design = await load4Edit(routeId);
    if (design.kind === 'missing') return 'missing';
    if (design.kind === 'stored') {
      setPage(design.page);
      setComps(design.comps);
    }
    return 'ready';
  }, []);
  return { page, setPage, comps, setComps, load4Edit: load };
}
