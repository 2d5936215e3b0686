// The design being edited (page, components, selection) as a pure model of named actions, with
// undo and redo. Every action that changes the page or the components is one step of the history;
// selecting is not. A gesture (a whole drag) makes one step however many moves it holds, and
// consecutive changes of the same field (typing a name, say) make one step too.
import { coordinate } from '@/designer/coordinate';
import type { PrintComponent, PrintConfig } from '@/designer/print-config';

export const NO_SELECTION = -1;

export interface Design {
  page: PrintConfig;
  comps: PrintComponent[];
  /** List position of the selected component; NO_SELECTION for none. */
  selected: number;
}

export interface DesignHistory {
  present: Design;
  past: Design[];
  future: Design[];
  /** What the last step changed, so the next change of the same field joins it. */
  lastField: string | null;
  /** Open while a drag runs: its first move makes the step, the others join it. */
  gesture: 'none' | 'open' | 'recorded';
}

export type DesignEdit =
  | { type: 'load'; page: PrintConfig; comps: PrintComponent[] }
  | { type: 'setPageField'; fields: Partial<PrintConfig> }
  | { type: 'setBackdrop'; bg: string }
  | { type: 'add'; comp: PrintComponent }
  | { type: 'delete'; index: number }
  | { type: 'move'; index: number; x: number; y: number }
  | { type: 'nudge'; dx: number; dy: number }
  | { type: 'resize'; index: number; fields: Pick<Partial<PrintComponent>, 'size' | 'w'> }
  | { type: 'select'; index: number }
  | { type: 'selectNext' }
  | { type: 'selectPrevious' }
  | { type: 'clearSelection' }
  | { type: 'beginGesture' }
  | { type: 'endGesture' }
  | { type: 'undo' }
  | { type: 'redo' };

/** Steps kept for undo; the oldest go first. */
export const HISTORY_LIMIT = 200;

export function startHistory(page: PrintConfig, comps: PrintComponent[] = []): DesignHistory {
  return {
    present: { page, comps, selected: NO_SELECTION },
    past: [],
    future: [],
    lastField: null,
    gesture: 'none',
  };
}

const replaceAt = (
  comps: PrintComponent[],
  index: number,
  fields: Partial<PrintComponent>,
): PrintComponent[] => comps.map((comp, i) => (i === index ? { ...comp, ...fields } : comp));

/** The design after a change of page or components, or null when the action changes none. */
function changed(design: Design, edit: DesignEdit): { next: Design; field: string | null } | null {
  const { page, comps, selected } = design;
  switch (edit.type) {
    case 'setPageField':
      return {
        next: { ...design, page: { ...page, ...edit.fields } },
        field: `page:${Object.keys(edit.fields).sort().join(',')}`,
      };
    case 'setBackdrop':
      return edit.bg === page.bg
        ? null
        : { next: { ...design, page: { ...page, bg: edit.bg } }, field: null };
    case 'add':
      return { next: { ...design, comps: [...comps, edit.comp] }, field: null };
    case 'delete':
      // The selected position stays; whatever moves up into it becomes the selection.
      if (edit.index < 0 || edit.index >= comps.length) return null;
      return { next: { ...design, comps: comps.filter((_, i) => i !== edit.index) }, field: null };
    case 'move':
      if (!comps[edit.index]) return null;
      return {
        next: { ...design, comps: replaceAt(comps, edit.index, { x: edit.x, y: edit.y }) },
        field: null,
      };
    case 'nudge': {
      const comp = comps[selected];
      if (!comp) return null;
      const moved = { x: coordinate(comp.x) + edit.dx, y: coordinate(comp.y) + edit.dy };
      return { next: { ...design, comps: replaceAt(comps, selected, moved) }, field: null };
    }
    case 'resize':
      if (!comps[edit.index]) return null;
      return {
        next: { ...design, comps: replaceAt(comps, edit.index, edit.fields) },
        field: `comp:${edit.index}:${Object.keys(edit.fields).sort().join(',')}`,
      };
    default:
      return null;
  }
}

function selection(design: Design, edit: DesignEdit): number | null {
  const last = design.comps.length - 1;
  switch (edit.type) {
    case 'select':
      return edit.index;
    case 'clearSelection':
      return NO_SELECTION;
    case 'selectNext':
      if (last < 0) return null;
      return design.selected < 0 || design.selected >= last ? 0 : design.selected + 1;
    case 'selectPrevious':
      if (last < 0) return null;
      return design.selected <= 0 || design.selected > last ? last : design.selected - 1;
    default:
      return null;
  }
}

export function designReducer(history: DesignHistory, edit: DesignEdit): DesignHistory {
  switch (edit.type) {
    case 'load':
      return startHistory(edit.page, edit.comps);
    case 'undo': {
      const previous = history.past[history.past.length - 1];
      if (!previous) return history;
      return {
        ...history,
        present: previous,
        past: history.past.slice(0, -1),
        future: [history.present, ...history.future],
        lastField: null,
      };
    }
    case 'redo': {
      const [next, ...rest] = history.future;
      if (!next) return history;
      return {
        ...history,
        present: next,
        past: [...history.past, history.present],
        future: rest,
        lastField: null,
      };
    }
    case 'beginGesture':
      return { ...history, gesture: 'open', lastField: null };
    case 'endGesture':
      return { ...history, gesture: 'none', lastField: null };
  }

  const selected = selection(history.present, edit);
  if (selected !== null)
    return selected === history.present.selected
      ? history
      : { ...history, present: { ...history.present, selected }, lastField: null };

  const change = changed(history.present, edit);
  if (!change) return history;
  const joins =
    history.gesture === 'recorded' || (change.field !== null && change.field === history.lastField);
  const past = joins ? history.past : [...history.past, history.present].slice(-HISTORY_LIMIT);
  return {
    present: change.next,
    past,
    future: [],
    lastField: change.field,
    gesture: history.gesture === 'open' ? 'recorded' : history.gesture,
  };
}

export const canUndo = (history: DesignHistory) => history.past.length > 0;
export const canRedo = (history: DesignHistory) => history.future.length > 0;
