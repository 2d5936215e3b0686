// The record list's "EXPORT CSV": the rows the list shows (all, or the search's result) to a
// chosen .csv file, with one short line beside the button telling how it went: the file's name,
// and its whole path when the pointer rests on the line.
import { useState } from 'react';
import Box from '@mui/material/Box';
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

/** The last part of a path, whichever separator the system uses. */
function lastPart(path: string): string {
  return path.split(/[\\/]/).pop() || path;
}

export function ExportCsvButton({ configName, comps, records }: ExportCsvButtonProps) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);
  const [savedTo, setSavedTo] = useState('');

  async function exportRows() {
    setBusy(true);
    setMessage(NO_MESSAGE);
    setSavedTo('');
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
      if (path) {
        setSavedTo(path);
        setMessage({
          text: `${count} ${count === 1 ? 'row' : 'rows'} saved to ${lastPart(path)}`,
          error: false,
        });
      }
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
      <Box
        title={savedTo || message.text}
        sx={{ alignSelf: 'center', flexShrink: 0, maxWidth: 260 }}
      >
        <MessageLine
          message={message}
          role={message.error ? 'alert' : 'status'}
          variant="body2"
          sx={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
        />
      </Box>
    </>
  );
}
