// Draws a long list in two steps: the rows that fill a window first, the rest in the frame right
// after, so the first rows show without waiting for all of them. The rest is drawn as one
// update: drawn in slices between which input could come first, it took twice as long to be
// complete.
import { useEffect, useMemo, useState } from 'react';

/** More rows than a maximised window shows at once. */
export const FIRST_ROWS = 40;

export function useProgressiveRows<Row>(rows: readonly Row[]): readonly Row[] {
  const [shown, setShown] = useState({ rows, all: rows.length <= FIRST_ROWS });

  if (shown.rows !== rows) setShown({ rows, all: rows.length <= FIRST_ROWS });

  useEffect(() => {
    if (shown.all) return;
    const frame = requestAnimationFrame(() =>
      setShown((s) => (s.rows === rows ? { rows, all: true } : s)),
    );
    return () => cancelAnimationFrame(frame);
  }, [rows, shown.all]);

  return useMemo(() => (shown.all ? rows : rows.slice(0, FIRST_ROWS)), [rows, shown.all]);
}
