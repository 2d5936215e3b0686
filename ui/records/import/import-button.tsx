// The record list's IMPORT: a .csv or .xlsx file chosen in the host's dialog, read, matched to
// the components in the matching dialog and stored as new records; the list then shows them
// ticked. One line beside the button tells how it went.
import { useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintComponent } from '@/designer/print-config';
import { lastPart } from '@/lib/file-name';
import { errorText } from '@/records/load-configuration';
import { importTargets } from '@/records/import/column-matching';
import { ImportDialog } from '@/records/import/import-dialog';
import {
  NOT_A_TABLE_TEXT,
  readTable,
  tableKind,
  type ImportTable,
  type TableKind,
} from '@/records/import/read-table';
import { storeImportedRecords } from '@/records/import/store-records';
import type { RecordRow } from '@/records/record-tables';
import { chooseOpenFile, readChosenBytes, TABLE_FILES } from '@/storage/chosen-files';

export const IMPORT_LABEL = 'IMPORT';
export const importedText = (count: number) =>
  `${count.toLocaleString('en-US')} ${count === 1 ? 'record' : 'records'} imported`;

interface OpenFile {
  name: string;
  kind: TableKind;
  bytes: Uint8Array;
  table: ImportTable;
}

export interface ImportButtonProps {
  configId: string;
  comps: readonly PrintComponent[];
  /** Called with the records stored, in file order. */
  onImported(records: RecordRow[]): void;
}

export function ImportButton({ configId, comps, onImported }: ImportButtonProps) {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [file, setFile] = useState<OpenFile | null>(null);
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
      const path = await chooseOpenFile('Import records', TABLE_FILES);
      if (path === null) return;
      const kind = tableKind(path);
      if (!kind) throw new Error(NOT_A_TABLE_TEXT);
      const bytes = await readChosenBytes(path);
      setProblem('');
      setFile({ name: lastPart(path), kind, bytes, table: await readTable(kind, bytes) });
    });

  const chooseSheet = (sheet: string) =>
    run(async () => {
      if (!file) return;
      setFile({ ...file, table: await readTable(file.kind, file.bytes, sheet) });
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
      <MessageLine
        message={message}
        role={message.error ? 'alert' : 'status'}
        variant="body2"
        sx={{ alignSelf: 'center', maxWidth: 320 }}
      />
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
