// Which rows of a long list to draw: those in the scrolled box's view and a margin on each side.
// The rest are left out, their height kept by spacers, so a list of hundreds of rows costs the
// page what a window of them does, while the scroll bar and every row's place stay those of the
// whole list. Rows are all one height.
import { useCallback, useLayoutEffect, useState } from 'react';

/** Drawn beyond each edge of the view: a short scroll, or Tab to the next row, finds it drawn. */
export const ROWS_BEYOND_VIEW = 10;

export interface RowWindow {
  /** The box that scrolls the rows, for its ref; its `onScroll` handler. */
  ref: (box: HTMLElement | null) => void;
  onScroll: () => void;
  /** The rows to draw: from `first` up to, not including, `end`. */
  first: number;
  end: number;
}

/** The rows of the box's view, by their place in the list (the view may reach past its end). */
function rowsInView(box: HTMLElement | null, rowHeight: number) {
  // Before the box is laid out (or where nothing is), the window's height is the most it shows.
  const height = box?.clientHeight || window.innerHeight;
  const top = box?.scrollTop ?? 0;
  return { from: Math.floor(top / rowHeight), to: Math.ceil((top + height) / rowHeight) };
}

export function useRowWindow(count: number, rowHeight: number): RowWindow {
  const [box, setBox] = useState<HTMLElement | null>(null);
  const [view, setView] = useState(() => rowsInView(null, rowHeight));
  // Redrawn only when the view reaches another row, not at every pixel scrolled.
  const measure = useCallback(() => {
    const next = rowsInView(box, rowHeight);
    setView((shown) => (shown.from === next.from && shown.to === next.to ? shown : next));
  }, [box, rowHeight]);

  // Again when the list changes length: a shorter list may have pulled the view up.
  useLayoutEffect(measure, [measure, count]);
  useLayoutEffect(() => {
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [measure]);

  // A view past the list's end (the list just got shorter) shows its end.
  const span = view.to - view.from;
  const from = Math.min(view.from, Math.max(0, count - span));
  const first = Math.max(0, from - ROWS_BEYOND_VIEW);
  const end = Math.min(count, from + span + ROWS_BEYOND_VIEW);
  return { ref: setBox, onScroll: measure, first, end };
}
