// Printing with the configuration's printer settings: one record's preview, a batch of records
// (one page each, in one job) and the calibration page; and the same pages saved as a PDF.
import { PageBox } from '@/designer/page-box';
import type { PrintComponent, PrintConfig } from '@/designer/print-config';
import { CalibrationPage } from '@/records/calibration-page';
import { pdfPageAdjustment } from '@/records/pdf-page-adjustment';
import { printPageBox, savePageBoxesAsPdf, type PrintPageSize } from '@/records/print-page-box';
import { printerAdjustment } from '@/records/printer-adjustment';
import type { PrinterSettings } from '@/records/printer-settings';
import type { RecordRow } from '@/records/record-tables';
import { renderDetached } from '@/records/render-detached';
import { withRecordValues } from '@/records/record-values';

/** Pages drawn between two progress reports. */
export const PAGES_PER_STEP = 25;

export const pageSize = (page: PrintConfig): PrintPageSize => ({
  widthMm: page.w,
  heightMm: page.h,
});

/**
 * Prints page boxes (the preview's, or a batch's) as this printer needs them. Rejects, without
 * printing, with the host's message when the print cannot be asked for.
 */
export async function printPages(
  boxes: HTMLElement | readonly HTMLElement[],
  page: PrintConfig,
  settings: PrinterSettings,
): Promise<void> {
  await printPageBox(boxes, pageSize(page), printerAdjustment(settings));
}

/**
 * Saves page boxes (the preview's, or a batch's) as one PDF at `path`, one page each, exactly at
 * the design's size and places, on the form's image `backdropUrl` ("" for white paper).
 */
export async function savePagesAsPdf(
  boxes: readonly HTMLElement[],
  page: PrintConfig,
  path: string,
  backdropUrl: string,
): Promise<void> {
  await savePageBoxesAsPdf(
    boxes,
    pageSize(page),
    path,
    pdfPageAdjustment(backdropUrl),
    backdropUrl ? [backdropUrl] : [],
  );
}

/** The calibration page at the configuration's paper size, without any correction. */
export async function printCalibrationPage(page: PrintConfig): Promise<void> {
  const [box] = renderDetached([<CalibrationPage widthMm={page.w} heightMm={page.h} />]);
  await printPageBox(box, pageSize(page));
}

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The page box of each record, drawn as the record screen's preview draws it, in the records'
 * order. Draws a step of pages at a time and reports how many are done, so a progress line can
 * show between steps.
 */
export async function recordPageBoxes(
  page: PrintConfig,
  comps: readonly PrintComponent[],
  records: readonly RecordRow[],
  onProgress: (done: number) => void,
): Promise<HTMLElement[]> {
  const boxes: HTMLElement[] = [];
  for (let start = 0; start < records.length; start += PAGES_PER_STEP) {
    const step = records.slice(start, start + PAGES_PER_STEP).map((record) => {
      const valued = withRecordValues(comps, record);
      return (
        <PageBox
          widthMm={page.w}
          heightMm={page.h}
          components={valued}
          textOf={(_, index) => valued[index]?.text ?? ''}
        />
      );
    });
    boxes.push(...renderDetached(step));
    onProgress(boxes.length);
    await nextTurn();
  }
  return boxes;
}
