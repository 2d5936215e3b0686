// The design being edited (page, components, selection) as a pure model of named actions, with
// undo and redo. Every action that changes the page or the components is one step of the history;
// selecting is not. A gesture (a whole drag) makes one step however many moves it holds, and
// consecutive changes of the same field (typing a name, say) make one step too.
//
// A design has its configuration id from its start (a new page gets one minted here), so every
// save of it, before or after any undo, writes the same configuration. The selection follows the
// component, by its id, through deletions, undo and redo, and clears once that component is gone;
// the list position is only what the screen shows.
import { coordinate } from '@/designer/coordinate';
import {
  withPageId,
  type PageWithId,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';

export const NO_SELECTION = -1;

/** What one step of the history holds. */
export interface DesignState {
  page: PageWithId;
  comps: PrintComponent[];
}

/** The design as the screen shows it. */
export interface Design extends DesignState {
  /** List position of the selected component; NO_SELECTION for none. */
  selected: number;
}

export type ComponentId = NonNullable<PrintComponent['id']>;

export interface DesignHistory {
  present: DesignState;
  /** Id of the selected component, which is in the present list; null for none. */
  selectedId: ComponentId | null;
  past: DesignState[];
  future: DesignState[];
  /** What the last step changed, so the next change of the same field joins it. */
  lastField: string | null;
  /** Open while a drag runs: its first move makes the step, the others join it. */
  gesture: 'none' | 'open' | 'recorded';
}

export type DesignEdit =
  | { type: 'load'; page: PrintConfig; comps: PrintComponent[] }
  | { type: 'setPageField'; fields: Partial<Omit<PrintConfig, 'id'>> }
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

/** A design's history from its start: a new page gets its configuration id here. */
export function startHistory(page: PrintConfig, comps: PrintComponent[] = []): DesignHistory {
  return {
    present: { page: withPageId(page), comps },
    selectedId: null,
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

/** Position of the component with this id in the list, or NO_SELECTION. */
function positionOf(comps: readonly PrintComponent[], id: ComponentId | null): number {
  return id === null ? NO_SELECTION : comps.findIndex((comp) => comp.id === id);
}

/** The selection once the list is `comps`: the same component, or none when it is gone. */
const keptIn = (comps: readonly PrintComponent[], id: ComponentId | null) =>
  positionOf(comps, id) === NO_SELECTION ? null : id;

/**
 * The id for a component added to `comps`: its own when no component has it, else the first
 * free number after it. Two components added within the same millisecond stay two to select.
 */
function freeId(comps: readonly PrintComponent[], wanted: PrintComponent['id']): ComponentId {
  const taken = new Set(comps.map((comp) => comp.id));
  if (wanted !== undefined && wanted !== null && !taken.has(wanted)) return wanted;
  let id = typeof wanted === 'number' ? wanted + 1 : 1;
  while (taken.has(id)) id += 1;
  return id;
}

/** The design after a change of page or components, or null when the action changes none. */
function changed(
  design: DesignState,
  selected: number,
  edit: DesignEdit,
): { next: DesignState; field: string | null } | null {
  const { page, comps } = design;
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
    case 'add': {
      const comp = { ...edit.comp, id: freeId(comps, edit.comp.id) };
      return { next: { ...design, comps: [...comps, comp] }, field: null };
    }
    case 'delete':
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

/** The selection a selecting action makes, or undefined for any other action. */
function selecting(
  comps: readonly PrintComponent[],
  selected: number,
  edit: DesignEdit,
): ComponentId | null | undefined {
  const last = comps.length - 1;
  const at = (index: number) => comps[index]?.id ?? null;
  switch (edit.type) {
    case 'select':
      return at(edit.index);
    case 'clearSelection':
      return null;
    case 'selectNext':
      if (last < 0) return undefined;
      return at(selected < 0 || selected >= last ? 0 : selected + 1);
    case 'selectPrevious':
      if (last < 0) return undefined;
      return at(selected <= 0 ? last : selected - 1);
    default:
      return undefined;
  }
}

/** List position of the selected component; NO_SELECTION for none. */
export const selectedPosition = (history: DesignHistory) =>
  positionOf(history.present.comps, history.selectedId);

/** The present design with the selected component's list position. */
export const designOf = (history: DesignHistory): Design => ({
  ...history.present,
  selected: selectedPosition(history),
});

/** The history with `state` as its present, keeping the selection where that component still is. */
const showing = (history: DesignHistory, state: DesignState) => ({
  present: state,
  selectedId: keptIn(state.comps, history.selectedId),
  lastField: null,
});

export function designReducer(history: DesignHistory, edit: DesignEdit): DesignHistory {
  switch (edit.type) {
    case 'load':
      return startHistory(edit.page, edit.comps);
    case 'undo': {
      const previous = history.past[history.past.length - 1];
      if (!previous) return history;
      return {
        ...history,
        ...showing(history, previous),
        past: history.past.slice(0, -1),
        future: [history.present, ...history.future],
      };
    }
    case 'redo': {
      const [next, ...rest] = history.future;
      if (!next) return history;
      return {
        ...history,
        ...showing(history, next),
        past: [...history.past, history.present],
        future: rest,
      };
    }
    case 'beginGesture':
      return { ...history, gesture: 'open', lastField: null };
    case 'endGesture':
      return { ...history, gesture: 'none', lastField: null };
  }

  const selected = selectedPosition(history);
  const selectedId = selecting(history.present.comps, selected, edit);
  if (selectedId !== undefined)
    return selectedId === history.selectedId
      ? history
      : { ...history, selectedId, lastField: null };

  const change = changed(history.present, selected, edit);
  if (!change) return history;
  const joins =
    history.gesture === 'recorded' || (change.field !== null && change.field === history.lastField);
  const past = joins ? history.past : [...history.past, history.present].slice(-HISTORY_LIMIT);
  return {
    ...showing(history, change.next),
    lastField: change.field,
    past,
    future: [],
    gesture: history.gesture === 'open' ? 'recorded' : history.gesture,
  };
}

export const canUndo = (history: DesignHistory) => history.past.length > 0;
export const canRedo = (history: DesignHistory) => history.future.length > 0;
