// Printing the ticked records of the list: one job, one page per record in the list's order,
// each as the record screen prints it (its preview's page box, the printer correction and the
// fill setting of the configuration). A progress line follows the preparation of the pages.
import { useCallback, useRef, useState } from 'react';
import { NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintComponent, PrintConfig } from '@/designer/print-config';
import { errorText } from '@/records/load-configuration';
import { printPages, recordPageBoxes } from '@/records/print-records';
import { readPrinterSettings } from '@/records/printer-settings';
import type { RecordRow } from '@/records/record-tables';

export const preparingText = (done: number, total: number) =>
  `Preparing pages for printing: ${done} of ${total}`;
export const sentText = (total: number) =>
  `${total} ${total === 1 ? 'page' : 'pages'} sent to the print dialog`;
export const BATCH_FAILED = 'The pages could not be printed: ';

export function useBatchPrint(page: PrintConfig | undefined, comps: readonly PrintComponent[]) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);

  const print = useCallback(
    async (records: readonly RecordRow[]) => {
      if (!page?.id || records.length === 0 || busyRef.current) return;
      busyRef.current = true;
      setBusy(true);
      const total = records.length;
      try {
        setMessage({ text: preparingText(0, total), error: false });
        const settings = await readPrinterSettings(page.id);
        const boxes = await recordPageBoxes(page, comps, records, (done) =>
          setMessage({ text: preparingText(done, total), error: false }),
        );
        await printPages(boxes, page, settings);
        setMessage({ text: sentText(total), error: false });
      } catch (error) {
        setMessage({ text: BATCH_FAILED + errorText(error), error: true });
      } finally {
        busyRef.current = false;
        setBusy(false);
      }
    },
    [page, comps],
  );

  return { print, busy, message };
}
