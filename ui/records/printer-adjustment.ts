// Turns the copy of a page box that goes to paper into the page as this printer needs it: the
// values shifted and scaled by the printer's correction (about the paper's top-left corner), the
// grey fill and border left out for pre-printed forms, and nothing drawn past the page's edges.
// The preview and the stored design stay as they are.
import { PAGE_BORDER_PX } from '@/designer/page-box';
import type { PrintedBoxAdjustment } from '@/records/print-page-box';
import { hasCorrection, type PrinterSettings } from '@/records/printer-settings';

/** Marks the layer that carries the correction inside a printed page box. */
export const CORRECTION_LAYER_ATTRIBUTE = 'data-printer-correction';

export function printerAdjustment(settings: PrinterSettings): PrintedBoxAdjustment {
  return (copy) => {
    copy.style.overflow = 'hidden';
    if (!settings.printFill) {
      // The border keeps its width, so the values keep their distance from the paper's edge.
      copy.style.backgroundColor = 'transparent';
      copy.style.borderColor = 'transparent';
    }
    if (!hasCorrection(settings)) return;
    const layer = copy.ownerDocument.createElement('div');
    layer.setAttribute(CORRECTION_LAYER_ATTRIBUTE, '');
    Object.assign(layer.style, {
      position: 'absolute',
      left: '0',
      top: '0',
      width: '100%',
      height: '100%',
      transformOrigin: `-${PAGE_BORDER_PX}px -${PAGE_BORDER_PX}px`,
      transform: `translate(${settings.offsetXMm}mm, ${settings.offsetYMm}mm) scale(${settings.scalePercent / 100})`,
    });
    layer.append(...Array.from(copy.childNodes));
    copy.appendChild(layer);
  };
}
