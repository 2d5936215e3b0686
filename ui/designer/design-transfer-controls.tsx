// The configuration list's EXPORT (per row: the design to a chosen .json file) and IMPORT (a
// chosen design file as a new configuration; a design already stored is added as a copy only
// after a question), with one line telling how it went.
import { useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import IconButton from '@mui/material/IconButton';
import DownloadIcon from '@mui/icons-material/Download';
import { chooseOpenFile, DESIGN_FILES, readChosenFile, saveTextAs } from '@/storage/chosen-files';
import { CardDialog } from '@/components/card-dialog';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { designFileName } from '@/designer/design-file';
import { exportDesignText, importDesignText } from '@/designer/design-transfer';
import type { PrintConfig } from '@/designer/print-config';
import { errorText } from '@/lib/error-text';

export const EXPORT_LABEL = 'EXPORT';
export const IMPORT_LABEL = 'IMPORT';
export const ADD_COPY_LABEL = 'ADD A COPY';
export const CANCEL_LABEL = 'CANCEL';

export function addCopyQuestion(existing: string, copy: string): string {
  return `The design "${existing}" is already here with the same components. Add a copy named "${copy}"?`;
}

/** The open question about adding a copy: its text and the answer it waits for. */
interface CopyQuestion {
  text: string;
  answer(addCopy: boolean): void;
}

export interface DesignTransfer {
  message: ScreenMessage;
  busy: boolean;
  question: CopyQuestion | null;
  exportDesign(config: PrintConfig): void;
  importDesign(): void;
}

/** `onImported` runs after a design was stored, so the list can be read again. */
export function useDesignTransfer(onImported: () => void): DesignTransfer {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);
  const [question, setQuestion] = useState<CopyQuestion | null>(null);

  const askToAddCopy = (existing: string, copy: string) =>
    new Promise<boolean>((resolve) =>
      setQuestion({
        text: addCopyQuestion(existing, copy),
        answer: (addCopy) => {
          setQuestion(null);
          resolve(addCopy);
        },
      }),
    );

  async function work(step: () => Promise<string | null>) {
    setBusy(true);
    setMessage(NO_MESSAGE);
    try {
      const done = await step();
      if (done) setMessage({ text: done, error: false });
    } catch (error) {
      setMessage({ text: errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  }

  return {
    message,
    busy,
    question,
    exportDesign: (config) =>
      void work(async () => {
        const path = await saveTextAs(
          'Export the design',
          designFileName(config.configName),
          DESIGN_FILES,
          () => exportDesignText(String(config.id)),
        );
        return path && `Exported "${config.configName}" to ${path}.`;
      }),
    importDesign: () =>
      void work(async () => {
        const path = await chooseOpenFile('Import a design', DESIGN_FILES);
        if (path === null) return null;
        const added = await importDesignText(await readChosenFile(path), askToAddCopy);
        if (added === null) return null;
        onImported();
        return `Imported the design of ${path}.`;
      }),
  };
}

export function ExportDesignButton({
  config,
  transfer,
}: {
  config: PrintConfig;
  transfer: DesignTransfer;
}) {
  return (
    <IconButton
      aria-label={`${EXPORT_LABEL} ${config.configName}`}
      title={EXPORT_LABEL}
      sx={{ p: 0, m: 0 }}
      disabled={transfer.busy}
      onClick={() => transfer.exportDesign(config)}
    >
      <DownloadIcon sx={{ fontSize: '24px' }} />
    </IconButton>
  );
}

export function ImportDesignButton({ transfer }: { transfer: DesignTransfer }) {
  const question = transfer.question;
  return (
    <>
      <Button disabled={transfer.busy} onClick={transfer.importDesign} sx={{ mr: 1 }}>
        {IMPORT_LABEL}
      </Button>
      <CardDialog
        open={question !== null}
        title="IMPORT AGAIN?"
        titleId="import-copy-dialog-title"
        width={420}
        onClose={() => question?.answer(false)}
        actions={
          <>
            <Button onClick={() => question?.answer(false)}>{CANCEL_LABEL}</Button>
            <Button variant="contained" onClick={() => question?.answer(true)}>
              {ADD_COPY_LABEL}
            </Button>
          </>
        }
      >
        <Box sx={{ minHeight: 100, display: 'flex', alignItems: 'center', px: 2 }}>
          <Typography>{question?.text ?? ''}</Typography>
        </Box>
      </CardDialog>
    </>
  );
}

export function DesignTransferMessage({ transfer }: { transfer: DesignTransfer }) {
  return (
    <MessageLine
      message={transfer.message}
      role={transfer.message.error ? 'alert' : 'status'}
      variant="body2"
      sx={{ overflowWrap: 'anywhere' }}
    />
  );
}
