// "SAVE AS PDF" and its switch "Include the form": the pages the screen prints, saved as one PDF
// file chosen in the host's save dialog, one page per record, at the design's size in
// millimetres and with the values at their places on paper (no printer correction). With the
// switch on (the default when the design has a form image), the form's image fills each page
// under the values. One line tells how it went.
import { useState } from 'react';
import Button from '@mui/material/Button';
import FormControlLabel from '@mui/material/FormControlLabel';
import Switch from '@mui/material/Switch';
import Typography from '@mui/material/Typography';
import { ActionOutcome, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import type { PrintConfig } from '@/designer/print-config';
import { fileNameFrom } from '@/lib/file-name';
import { PDF_FILES, chooseSaveFile } from '@/storage/chosen-files';
import { errorText } from '@/records/load-configuration';
import { savePagesAsPdf } from '@/records/print-records';
import { useFormImage } from '@/records/use-form-image';

export const SAVE_PDF_LABEL = 'SAVE AS PDF';
export const INCLUDE_FORM_LABEL = 'Include the form';
export const SAVE_PDF_TITLE = 'Save as PDF';
export const PDF_FAILED = 'The PDF could not be saved: ';

export const pdfFileName = (configName: string) => fileNameFrom(configName, 'records', '.pdf');

export const pdfSavedText = (pages: number, path: string) =>
  `${pages} ${pages === 1 ? 'page' : 'pages'} saved to ${path.split(/[\\/]/).pop() || path}`;

/** The pages to save, drawn once the file is chosen; `onProgress` tells how many are done. */
export type PdfPages = (onProgress: (done: number) => void) => Promise<readonly HTMLElement[]>;

interface SavePdfActionsProps {
  page: PrintConfig | undefined;
  pages: PdfPages;
  disabled?: boolean;
}

export const preparingPdfText = (done: number) => `Preparing pages for the PDF: ${done}`;

export function SavePdfActions({ page, pages, disabled = false }: SavePdfActionsProps) {
  const formImage = useFormImage(page?.bg);
  // Until the operator flips it, the switch follows whether the design has a form image.
  const [includeChoice, setIncludeChoice] = useState<boolean | null>(null);
  const includeForm = includeChoice ?? Boolean(formImage);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);

  async function save() {
    if (!page) return;
    setBusy(true);
    setMessage(NO_MESSAGE);
    try {
      const path = await chooseSaveFile(SAVE_PDF_TITLE, pdfFileName(page.configName), PDF_FILES);
      if (path === null) return;
      const boxes = await pages((done) =>
        setMessage({ text: preparingPdfText(done), error: false }),
      );
      await savePagesAsPdf(boxes, page, path, includeForm ? formImage : '');
      setMessage({ text: pdfSavedText(boxes.length, path), error: false });
    } catch (error) {
      setMessage({ text: PDF_FAILED + errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  }

  return (
    <>
      <Button variant="outlined" disabled={!page || disabled || busy} onClick={() => void save()}>
        {SAVE_PDF_LABEL}
      </Button>
      <FormControlLabel
        sx={{ ml: 1, mr: 0 }}
        control={
          <Switch
            size="small"
            checked={includeForm}
            disabled={!formImage}
            onChange={(event) => setIncludeChoice(event.target.checked)}
          />
        }
        label={<Typography variant="body2">{INCLUDE_FORM_LABEL}</Typography>}
      />
      <ActionOutcome message={message} />
    </>
  );
}
