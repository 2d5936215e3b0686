// The print request: before the interface prints, it tells the host the paper to print on and
// awaits the answer, so the window backend has the paper size before the print starts and prints
// on it with zero margins at scale 1. Where the page prints itself it then calls print(), and the
// web view's print request reaches the host; where the host prints (its script API says so), the
// page asks it to with plugin:print|print_page. A PDF is always printed by the host
// (plugin:print|save_pdf).
import { invoke } from '@/lib/bridge';

/** The longest paper side the host prints on, in millimetres; it refuses anything longer. */
export const MAX_PAPER_SIDE_MM = 10_000;

/** Paper size of a print, in millimetres. */
export interface PaperSizeMm {
  widthMm: number;
  heightMm: number;
}

/**
 * Tells the host the paper of the next print. Resolves once the host has it; rejects with the
 * host's message (say, a size that is not above 0 and at most MAX_PAPER_SIDE_MM), and then the print
 * must not go ahead.
 */
export async function requestPrint({ widthMm, heightMm }: PaperSizeMm): Promise<void> {
  await invoke('plugin:print|set_paper_size', { widthMm, heightMm });
}

/** Whether the host prints the page (plugin:print|print_page) instead of the page's print(). */
export function hostPrintsPage(): boolean {
  return typeof window !== 'undefined' && window.__TESSALY__?.printing === 'host';
}

/**
 * Has the host print the page on the paper of the last requestPrint, after its print dialog.
 * Resolves when printed or cancelled; rejects with the host's message when printing failed.
 */
export async function printThroughHost(): Promise<void> {
  await invoke('plugin:print|print_page', {});
}

/**
 * Has the host print the page on paper of this size to the PDF file at `path`, chosen in a save
 * dialog, without a print dialog; each page is exactly of that size. Resolves once the file is
 * in place; rejects with the host's message, leaving any earlier file there as it was.
 */
export async function savePdfThroughHost(
  path: string,
  { widthMm, heightMm }: PaperSizeMm,
): Promise<void> {
  await invoke('plugin:print|save_pdf', { path, widthMm, heightMm });
}
