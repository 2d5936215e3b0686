// The page sizes the designer takes: whole millimetres from 1 up to the longest paper side the
// host prints on. A larger page could never be printed, and its rulers would hold up the screen.
import { MAX_PAPER_SIDE_MM } from '@/lib/print-request';

/** The shortest page side taken, in millimetres (the host prints on any above 0). */
export const MIN_PAPER_SIDE_MM = 1;

export const PAGE_SIDE_RANGE_TEXT = `Must lie between ${MIN_PAPER_SIDE_MM} and ${MAX_PAPER_SIDE_MM} mm`;

/** Whether a page side in mm is one the page takes. */
export const isPageSide = (mm: unknown): mm is number =>
  typeof mm === 'number' &&
  Number.isInteger(mm) &&
  mm >= MIN_PAPER_SIDE_MM &&
  mm <= MAX_PAPER_SIDE_MM;

/** Why a typed page side is refused, or "" when it is taken. */
export const pageSideRefusal = (mm: number) => (isPageSide(mm) ? '' : PAGE_SIDE_RANGE_TEXT);
