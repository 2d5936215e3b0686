// The record list's "EXPORT CSV": the rows the list shows (all, or the search's result) to a
// chosen .csv file, with one short line beside the button telling how it went.
import { useState } from 'react';
import Button from '@mui/material/Button';
import { CSV_FILES, saveTextAs } from '@/storage/chosen-files';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';
import { csvFileName, recordsCsv } from '@/records/records-csv';

export const EXPORT_CSV_LABEL = 'EXPORT CSV';

export interface ExportCsvButtonProps {
  configName: string;
  comps: readonly PrintComponent[];
  records: readonly RecordRow[];
}

export function ExportCsvButton({ configName, comps, records }: ExportCsvButtonProps) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);

  async function exportRows() {
    setBusy(true);
    setMessage(NO_MESSAGE);
    // The rows as they are at the press, whatever a search changes meanwhile.
    const text = recordsCsv(comps, records);
    const count = records.length;
    try {
      const path = await saveTextAs(
        'Export records',
        csvFileName(configName),
        CSV_FILES,
        () => text,
      );
      if (path)
        setMessage({
          text: `${count} ${count === 1 ? 'row' : 'rows'} saved to ${path}`,
          error: false,
        });
    } catch (error) {
      setMessage({ text: error instanceof Error ? error.message : String(error), error: true });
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
      <MessageLine
        message={message}
        role={message.error ? 'alert' : 'status'}
        variant="body2"
        sx={{
          alignSelf: 'center',
          maxWidth: 260,
          overflow: 'hidden',
          textOverflow: 'ellipsis',
          whiteSpace: 'nowrap',
          flexShrink: 1,
        }}
      />
    </>
  );
}
