// Turns the copy of a page box that goes into a PDF into the filled form as it looks on paper:
// the values exactly where the design puts them (no printer correction: it belongs to a printer),
// on white paper or on the form's scan, which fills the whole page. The grey fill and border of
// the preview are left out; the border keeps its width, so the values keep their place.
import type { PrintedBoxAdjustment } from '@/records/print-page-box';

/** The paper under the values when the form is not included. */
export const PDF_PAPER = '#ffffff';

/** `backdropUrl`: the form's image, drawn over the whole page under the values; "" for none. */
export function pdfPageAdjustment(backdropUrl: string): PrintedBoxAdjustment {
  return (copy) => {
    Object.assign(copy.style, {
      overflow: 'hidden',
      borderColor: 'transparent',
      backgroundColor: PDF_PAPER,
      backgroundImage: 'none',
    });
    if (!backdropUrl) return;
    Object.assign(copy.style, {
      backgroundImage: `url("${backdropUrl.replace(/["\\]/g, '\\$&')}")`,
      backgroundSize: '100% 100%',
      backgroundOrigin: 'border-box',
      backgroundClip: 'border-box',
      backgroundPosition: '0 0',
      backgroundRepeat: 'no-repeat',
    });
  };
}
