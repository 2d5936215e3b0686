// The designer's keys: undo (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z) anywhere but in a text
// field. The placement keys act from the canvas or the page's body: while a component is
// selected the arrows move it by 1 px (10 px with Shift); Escape clears the selection and the
// canvas gives up the focus; Tab and Shift+Tab select the next and previous component in list
// order while a component is selected or the canvas has the focus. Otherwise Tab moves the focus
// on through the screen's controls as usual, so the keyboard is never held on the canvas. Keys
// typed into a text field are left to the field.
import { useEffect, useRef, type Dispatch, type RefObject } from 'react';
import type { DesignEdit } from '@/designer/design-edits';

export const NUDGE_PX = 1;
export const SHIFT_NUDGE_PX = 10;

const ARROWS: Record<string, [number, number]> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** Where a key was pressed: on the canvas, on the page's body (no control focused), elsewhere. */
export type KeyPlace = 'canvas' | 'body' | 'elsewhere';

/** What the keys need to know of the design. */
export interface KeyedDesign {
  hasSelection: boolean;
  componentCount: number;
}

function isTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

/** The edit a key stands for, or null when the designer leaves the key alone. */
export function editForKey(
  event: KeyboardEvent,
  place: KeyPlace,
  design: KeyedDesign,
): DesignEdit | null {
  if (isTextEntry(event.target)) return null;
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && !event.altKey) {
    if (key === 'z') return { type: event.shiftKey ? 'redo' : 'undo' };
    if (key === 'y' && !event.shiftKey) return { type: 'redo' };
    return null;
  }
  if (place === 'elsewhere' || event.altKey) return null;
  if (event.key === 'Tab') {
    const cycles = design.componentCount > 0 && (design.hasSelection || place === 'canvas');
    return cycles ? { type: event.shiftKey ? 'selectPrevious' : 'selectNext' } : null;
  }
  if (event.key === 'Escape')
    return design.hasSelection || place === 'canvas' ? { type: 'clearSelection' } : null;
  const arrow = ARROWS[event.key];
  if (!arrow || !design.hasSelection) return null;
  const step = event.shiftKey ? SHIFT_NUDGE_PX : NUDGE_PX;
  return { type: 'nudge', dx: arrow[0] * step, dy: arrow[1] * step };
}

function placeOf(target: EventTarget | null, canvas: HTMLElement | null): KeyPlace {
  if (!(target instanceof Node)) return 'elsewhere';
  if (target === document.body) return 'body';
  return canvas?.contains(target) ? 'canvas' : 'elsewhere';
}

/**
 * Listens on the document while `enabled` (not while a dialog holds the focus). `canvas` is the
 * element whose focus makes the placement keys act; `design` is read when a key is pressed.
 */
export function useDesignKeys(
  dispatch: Dispatch<DesignEdit>,
  canvas: RefObject<HTMLElement | null>,
  enabled: boolean,
  design: KeyedDesign,
) {
  const latest = useRef({ dispatch, design });
  latest.current = { dispatch, design };
  useEffect(() => {
    if (!enabled) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      const place = placeOf(event.target, canvas.current);
      const edit = editForKey(event, place, latest.current.design);
      if (!edit) return;
      event.preventDefault();
      latest.current.dispatch(edit);
      // With nothing selected the canvas lets go of the focus, so Tab goes on to the controls.
      if (edit.type === 'clearSelection' && place === 'canvas') canvas.current?.blur();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [canvas, enabled]);
}
