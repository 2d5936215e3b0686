// The print request: before the interface calls print(), it tells the host the paper to print on
// and awaits the answer, so the window backend has the paper size before the web view's print
// request arrives and prints on it with zero margins at scale 1.
import { invoke } from '@/lib/bridge';

/** Paper size of a print, in millimetres. */
export interface PaperSizeMm {
  widthMm: number;
  heightMm: number;
}

/**
 * Tells the host the paper of the next print. Resolves once the host has it; rejects with the
 * host's message (say, a size that is not above 0 and at most 10 000 mm), and then the print
 * must not go ahead.
 */
export async function requestPrint({ widthMm, heightMm }: PaperSizeMm): Promise<void> {
  await invoke('plugin:print|set_paper_size', { widthMm, heightMm });
}
