// The record list's "EXPORT CSV": every record of the design, or every one the search behind the
// list's rows finds (not only the rows the list shows), to a chosen .csv file, with one short line beside the button telling how it went: the file's name,
// and its whole path when the pointer rests on the line.
import { useState } from 'react';
import Button from '@mui/material/Button';
import { CSV_FILES, saveTextAs } from '@/storage/chosen-files';
import { lastPart } from '@/lib/file-name';
import { ActionOutcome, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintComponent } from '@/designer/print-config';
import { allRecords, type RecordSearch } from '@/records/record-tables';
import { csvFileName, recordsCsv } from '@/records/records-csv';
import { errorText } from '@/lib/error-text';

export const EXPORT_CSV_LABEL = 'EXPORT CSV';

export interface ExportCsvButtonProps {
  configId: string;
  configName: string;
  comps: readonly PrintComponent[];
  search: RecordSearch;
}

export function ExportCsvButton({ configId, configName, comps, search }: ExportCsvButtonProps) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);
  const [savedTo, setSavedTo] = useState('');

  async function exportRows() {
    setBusy(true);
    setMessage(NO_MESSAGE);
    setSavedTo('');
    // The records and the search as they are at the press, whatever changes meanwhile.
    const labels = comps.map((comp) => comp.label);
    const rows = allRecords(configId, search, labels);
    // A failed read is reported once, through the save below.
    rows.catch(() => undefined);
    let count = 0;
    try {
      const path = await saveTextAs(
        'Export records',
        csvFileName(configName),
        CSV_FILES,
        async () => {
          const records = await rows;
          count = records.length;
          return recordsCsv(comps, records);
        },
      );
      if (path) {
        setSavedTo(path);
        setMessage({
          text: `${count} ${count === 1 ? 'row' : 'rows'} saved to ${lastPart(path)}`,
          error: false,
        });
      }
    } catch (error) {
      setMessage({ text: errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  }

  return (
    <>
      <Button
        variant="outlined"
        disabled={busy || comps.length === 0}
        onClick={() => void exportRows()}
        sx={{ flexShrink: 0, whiteSpace: 'nowrap' }}
      >
        {EXPORT_CSV_LABEL}
      </Button>
      <ActionOutcome message={message} title={savedTo} maxWidth={260} />
    </>
  );
}
