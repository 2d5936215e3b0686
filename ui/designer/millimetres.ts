// CSS pixels and millimetres meet at the fixed 96 pixels to the inch (25.4 mm).
import { PAGE_BORDER_PX } from '@/designer/page-box';

export const MM_PER_PX = 25.4 / 96;

/**
 * A component's position in millimetres from the paper's edge, to one decimal: its pixels count
 * from inside the page box's border, which lies on the paper too. Empty for no number.
 */
export function positionMm(px: unknown): string {
  if (typeof px !== 'number' || !Number.isFinite(px)) return '';
  return ((px + PAGE_BORDER_PX) * MM_PER_PX).toFixed(1);
}
