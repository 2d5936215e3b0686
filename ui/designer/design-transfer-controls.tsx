// The configuration list's EXPORT (per row: the design to a chosen .json file) and IMPORT (a
// chosen design file as a new configuration), with one line telling how it went.
import { useState } from 'react';
import Button from '@mui/material/Button';
import IconButton from '@mui/material/IconButton';
import DownloadIcon from '@mui/icons-material/Download';
import { chooseOpenFile, DESIGN_FILES, readChosenFile, saveTextAs } from '@/storage/chosen-files';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { designFileName } from '@/designer/design-file';
import { exportDesignText, importDesignText } from '@/designer/design-transfer';
import type { PrintConfig } from '@/designer/print-config';

export const EXPORT_LABEL = 'EXPORT';
export const IMPORT_LABEL = 'IMPORT';

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export interface DesignTransfer {
  message: ScreenMessage;
  busy: boolean;
  exportDesign(config: PrintConfig): void;
  importDesign(): void;
}

/** `onImported` runs after a design was stored, so the list can be read again. */
export function useDesignTransfer(onImported: () => void): DesignTransfer {
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);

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
        await importDesignText(await readChosenFile(path));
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
  return (
    <Button disabled={transfer.busy} onClick={transfer.importDesign} sx={{ mr: 1 }}>
      {IMPORT_LABEL}
    </Button>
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
