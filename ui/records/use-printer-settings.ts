// The printer settings of the configuration a screen shows: read with the screen, changed by the
// operator (stored at once), and handed to every print of that configuration.
import { useCallback, useState } from 'react';
import { useLatestLoad } from '@/lib/use-latest-load';
import { errorText } from '@/records/load-configuration';
import {
  DEFAULT_PRINTER_SETTINGS,
  readPrinterSettings,
  savePrinterSettings,
  type PrinterSettings,
} from '@/records/printer-settings';
import { isRecordTableId } from '@/records/record-tables';

export function usePrinterSettings(configId: string) {
  const [settings, setSettings] = useState<PrinterSettings>({ ...DEFAULT_PRINTER_SETTINGS });
  const [problem, setProblem] = useState('');
  // Until they are read, a print would miss the correction.
  const [ready, setReady] = useState(false);

  useLatestLoad(
    () => ({
      what: 'the printer settings',
      load: isRecordTableId(configId) ? () => readPrinterSettings(configId) : null,
      onAnswer: (read) => {
        setSettings(read);
        setReady(true);
      },
      onFailure: (error) => setProblem(errorText(error)),
    }),
    [configId],
  );

  /** Stores the new settings; on failure the screen keeps the old ones and says why. */
  const change = useCallback(
    async (next: PrinterSettings): Promise<boolean> => {
      try {
        await savePrinterSettings(configId, next);
        setSettings(next);
        setProblem('');
        return true;
      } catch (error) {
        setProblem(errorText(error));
        return false;
      }
    },
    [configId],
  );

  /** Shows why a print of this configuration did not go out. */
  const reportFailure = useCallback((error: unknown) => setProblem(errorText(error)), []);

  return { settings, change, problem, ready, reportFailure };
}
