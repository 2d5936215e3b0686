// The record list's IMPORT: a .csv or .xlsx file chosen in the host's dialog, read, matched to
// the components in the matching dialog and stored as new records; the list then shows them
// ticked. One line beside the button tells how it went (a failure may take more).
import { useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import { ActionOutcome, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintComponent } from '@/designer/print-config';
import { errorText } from '@/records/load-configuration';
import { importTargets } from '@/records/import/column-matching';
import { ImportDialog } from '@/records/import/import-dialog';
import { openTableFile, withSheet, type OpenTableFile } from '@/records/import/open-table-file';
import { storeImportedRecords } from '@/records/import/store-records';
import type { RecordRow } from '@/records/record-tables';

export const IMPORT_LABEL = 'IMPORT';
export const importedText = (count: number) =>
  `${count.toLocaleString('en-US')} ${count === 1 ? 'record' : 'records'} imported`;

export interface ImportButtonProps {
  configId: string;
  comps: readonly PrintComponent[];
  /** Called with the records stored, in file order. */
  onImported(records: RecordRow[]): void;
}

export function ImportButton({ configId, comps, onImported }: ImportButtonProps) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [file, setFile] = useState<OpenTableFile | null>(null);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState('');
  const targets = useMemo(() => importTargets(comps), [comps]);

  async function run(step: () => Promise<void>) {
    setBusy(true);
    try {
      await step();
    } catch (error) {
      setMessage({ text: errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  }

  const choose = () =>
    run(async () => {
      setMessage(NO_MESSAGE);
      setProblem('');
      setFile(await openTableFile());
    });

  const chooseSheet = (sheet: string) =>
    run(async () => {
      if (file) setFile(await withSheet(file, sheet));
    });

  async function store(records: RecordRow[]) {
    setBusy(true);
    setProblem('');
    try {
      const stored = await storeImportedRecords(configId, comps, records);
      setFile(null);
      setMessage({ text: importedText(stored.length), error: false });
      onImported(stored);
    } catch (error) {
      setProblem(`${errorText(error)} Nothing was imported.`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <>
      <Button
        variant="outlined"
        disabled={busy || comps.length === 0}
        onClick={() => void choose()}
        sx={{ flexShrink: 0, whiteSpace: 'nowrap' }}
      >
        {IMPORT_LABEL}
      </Button>
      <ActionOutcome message={message} maxWidth={message.error ? 320 : 260} wrap={message.error} />
      {file && (
        <ImportDialog
          key={`${file.name}:${file.table.sheet ?? ''}`}
          fileName={file.name}
          table={file.table}
          targets={targets}
          busy={busy}
          problem={problem}
          onSheet={(sheet) => void chooseSheet(sheet)}
          onImport={(records) => void store(records)}
          onClose={() => setFile(null)}
        />
      )}
    </>
  );
}
