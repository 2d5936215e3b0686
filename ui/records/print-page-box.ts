// Prints one page box on its own: a copy of it goes into a frame placed out of view, carrying
// every style rule of the interface plus the rules that put the box at the paper's corner at
// full scale, and the print dialog opens for that frame. The visible window does not change.
// Some web views print the top document even when a frame asked to print; for them the top
// document gets print rules too, which show nothing but the frame, at the paper's corner.
import { palette } from '@/components/palette';
import {
  hostPrintsPage,
  printThroughHost,
  requestPrint,
  savePdfThroughHost,
  type PaperSizeMm,
} from '@/lib/print-request';

/** Paper size of a print, in millimetres: the page's size. */
export type PrintPageSize = PaperSizeMm;

/** Marks the print frame, so a later print replaces it. */
export const PRINT_FRAME_ATTRIBUTE = 'data-print-frame';

/** The text of every rule the document's style sheets hold, in document order. */
export function documentStyleText(doc: Document, except?: Element): string {
  const parts: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    if (except && sheet.ownerNode === except) continue;
    try {
      for (const rule of Array.from(sheet.cssRules)) parts.push(rule.cssText);
    } catch {
      // A sheet from another origin hides its rules; import it by address instead.
      if (sheet.href) parts.push(`@import url(${JSON.stringify(sheet.href)});`);
    }
  }
  return parts.join('\n');
}

/**
 * Rules of the printed document: paper of the page's size with no margins, exact colours (the
 * box's fill and border print), and a document exactly `pages` pages large, one page box a
 * sheet, so nothing can spill onto a further sheet.
 */
export function printPageRules({ widthMm, heightMm }: PrintPageSize, pages = 1): string {
  return [
    `@page { size: ${widthMm}mm ${heightMm}mm; margin: 0; }`,
    `html, body { margin: 0 !important; padding: 0 !important; width: ${widthMm}mm; height: ${heightMm * pages}mm; overflow: hidden !important; }`,
    `* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }`,
    `body > * { margin: 0 !important; overflow: hidden !important; break-inside: avoid; }`,
    `body > :not(:last-child) { break-after: page; }`,
  ].join('\n');
}

/**
 * Rules of the top document for print only: the paper as for the frame, everything hidden but
 * the frame, and the frame at the corner at the page's size.
 */
export function topDocumentPrintRules({ widthMm, heightMm }: PrintPageSize, pages = 1): string {
  const frame = `iframe[${PRINT_FRAME_ATTRIBUTE}]`;
  const size = `width: ${widthMm}mm !important; height: ${heightMm * pages}mm !important;`;
  return [
    '@media print {',
    `  @page { size: ${widthMm}mm ${heightMm}mm; margin: 0; }`,
    `  html, body { margin: 0 !important; padding: 0 !important; ${size} overflow: hidden !important; background: ${palette.surface} !important; }`,
    `  body > :not(${frame}) { display: none !important; }`,
    `  ${frame} { position: absolute !important; left: 0 !important; top: 0 !important; ${size} border: 0 !important; }`,
    '}',
  ].join('\n');
}

/** Removes the frame of an earlier print and its rules, if any. */
export function removePrintFrame(doc: Document = document): void {
  doc.querySelectorAll(`[${PRINT_FRAME_ATTRIBUTE}]`).forEach((element) => element.remove());
}

/** Changes a page box's copy in the print frame (say, for the printer's correction). */
export type PrintedBoxAdjustment = (copy: HTMLElement) => void;

/**
 * Builds the off-screen frame holding a copy of each box, one a page, with the interface's
 * rules and the page rules. The frame stays until the next print or `removePrintFrame`.
 */
export function buildPrintFrame(
  boxes: HTMLElement | readonly HTMLElement[],
  size: PrintPageSize,
  adjust?: PrintedBoxAdjustment,
): HTMLIFrameElement {
  const pages = Array.isArray(boxes) ? boxes : [boxes as HTMLElement];
  const doc = pages[0]?.ownerDocument ?? document;
  removePrintFrame(doc);
  const frame = doc.createElement('iframe');
  frame.setAttribute(PRINT_FRAME_ATTRIBUTE, '');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  Object.assign(frame.style, {
    position: 'fixed',
    left: '-100000px',
    top: '0',
    width: `${size.widthMm}mm`,
    height: `${size.heightMm * pages.length}mm`,
    border: '0',
  });
  doc.body.appendChild(frame);
  const topRules = doc.createElement('style');
  topRules.setAttribute(PRINT_FRAME_ATTRIBUTE, '');
  topRules.textContent = topDocumentPrintRules(size, pages.length);
  doc.head.appendChild(topRules);

  const printed = frame.contentDocument!;
  printed.open();
  printed.write(
    '<!DOCTYPE html><html lang="en"><head><meta charset="UTF-8"><title></title></head><body></body></html>',
  );
  printed.close();
  const style = printed.createElement('style');
  style.textContent = `${documentStyleText(doc, topRules)}\n${printPageRules(size, pages.length)}`;
  printed.head.appendChild(style);
  for (const box of pages) {
    const copy = printed.importNode(box, true);
    adjust?.(copy);
    printed.body.appendChild(copy);
  }
  return frame;
}

/**
 * Prints the page box alone (or each of several, one a sheet, in one job) on paper of the page's
 * size, through the print dialog. The host is told the paper first (requestPrint), and print() is
 * called once it has it, or the host prints where it does. Rejects with the host's message,
 * without printing, when the host refuses the paper or its print fails.
 */
export async function printPageBox(
  boxes: HTMLElement | readonly HTMLElement[],
  size: PrintPageSize,
  adjust?: PrintedBoxAdjustment,
): Promise<void> {
  const frame = buildPrintFrame(boxes, size, adjust);
  await requestPrint(size);
  // The host prints the top document, whose print rules show the frame alone at the corner.
  if (hostPrintsPage()) return printThroughHost();
  frame.contentWindow?.focus();
  frame.contentWindow?.print();
}

/**
 * Waits until each image is loaded and decoded, so the print draws them: the frame's document
 * takes them from the same memory cache as the window's.
 */
async function imagesDecoded(doc: Document, urls: readonly string[]): Promise<void> {
  await Promise.all(
    urls.map((url) => {
      const image = doc.createElement('img');
      image.src = url;
      return image.decode();
    }),
  );
}

/**
 * Prints the page boxes, one a page, to the PDF file at `path` (chosen in a save dialog) on
 * paper of the page's size, without a dialog. The host prints the top document, whose print
 * rules show the frame alone at the corner; `images` (the URLs the copies draw, such as a
 * backdrop) are decoded first. Rejects with the host's message, or when an image cannot be
 * drawn, without writing the file.
 */
export async function savePageBoxesAsPdf(
  boxes: readonly HTMLElement[],
  size: PrintPageSize,
  path: string,
  adjust?: PrintedBoxAdjustment,
  images: readonly string[] = [],
): Promise<void> {
  const frame = buildPrintFrame(boxes, size, adjust);
  await imagesDecoded(frame.ownerDocument, images);
  await savePdfThroughHost(path, size);
}
