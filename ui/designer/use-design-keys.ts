// The designer's keys: undo (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z) anywhere but in a text
// field; and, while the focus is on the canvas, the arrows move the selected component by 1 px
// (10 px with Shift), Tab and Shift+Tab select the next and previous component in list order
// and Escape clears the selection. Keys typed into a text field are left to the field.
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

function isTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

/** The edit a key stands for, or null when the designer leaves the key alone. */
export function editForKey(event: KeyboardEvent, onCanvas: boolean): DesignEdit | null {
  if (isTextEntry(event.target)) return null;
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && !event.altKey) {
    if (key === 'z') return { type: event.shiftKey ? 'redo' : 'undo' };
    if (key === 'y' && !event.shiftKey) return { type: 'redo' };
    return null;
  }
  if (!onCanvas || event.altKey) return null;
  const arrow = ARROWS[event.key];
  if (arrow) {
    const step = event.shiftKey ? SHIFT_NUDGE_PX : NUDGE_PX;
    return { type: 'nudge', dx: arrow[0] * step, dy: arrow[1] * step };
  }
  if (event.key === 'Tab') return { type: event.shiftKey ? 'selectPrevious' : 'selectNext' };
  if (event.key === 'Escape') return { type: 'clearSelection' };
  return null;
}

/**
 * Listens on the document while `enabled` (not while a dialog holds the focus). `canvas` is the
 * element whose focus makes the placement keys act.
 */
export function useDesignKeys(
  dispatch: Dispatch<DesignEdit>,
  canvas: RefObject<HTMLElement | null>,
  enabled: boolean,
) {
  const dispatchRef = useRef(dispatch);
  dispatchRef.current = dispatch;
  useEffect(() => {
    if (!enabled) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      const target = event.target as Node | null;
      const onCanvas = Boolean(
        target && (target === document.body || canvas.current?.contains(target)),
      );
      const edit = editForKey(event, onCanvas);
      if (!edit) return;
      event.preventDefault();
      dispatchRef.current(edit);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [canvas, enabled]);
}
