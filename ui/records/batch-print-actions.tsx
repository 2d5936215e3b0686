// The record list's actions row: "PRINT SELECTED (n)" for the ticked records shown, and the
// progress line of the batch; "SAVE AS PDF" saves the same pages, in the list's order, as a PDF.
import { useSyncExternalStore } from 'react';
import Button from '@mui/material/Button';
import { MessageLine } from '@/components/message-line';
import type { PrintComponent, PrintConfig } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';
import type { RowSelection } from '@/records/row-selection';
import { recordPageBoxes } from '@/records/print-records';
import { SavePdfActions } from '@/records/save-pdf-actions';
import { useBatchPrint } from '@/records/use-batch-print';

export const printSelectedLabel = (count: number) => `PRINT SELECTED (${count})`;

interface BatchPrintActionsProps {
  page: PrintConfig | undefined;
  comps: readonly PrintComponent[];
  /** The records shown, in the list's order. */
  records: readonly RecordRow[];
  selection: RowSelection;
}

export function BatchPrintActions({ page, comps, records, selection }: BatchPrintActionsProps) {
  useSyncExternalStore(selection.subscribe, selection.version);
  const batch = useBatchPrint(page, comps);
  const ticked = records.filter((row) => selection.has(String(row.id)));
  return (
    <>
      <Button
        disabled={!page || ticked.length === 0 || batch.busy}
        onClick={() => void batch.print(ticked)}
      >
        {printSelectedLabel(ticked.length)}
      </Button>
      <SavePdfActions
        page={page}
        disabled={ticked.length === 0 || batch.busy}
        pages={(onProgress) =>
          page ? recordPageBoxes(page, comps, ticked, onProgress) : Promise.resolve([])
        }
      />
      <MessageLine message={batch.message} />
    </>
  );
}
