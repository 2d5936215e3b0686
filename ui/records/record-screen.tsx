// Record entry and print: one field per component beside a live preview of the page with the
// values at their places; "SAVE" stores the record, "PRINT" prints the preview's page box, "SAVE AS
// PDF" saves it as a PDF.
import { useEffect, useRef } from 'react';
import { useParams } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { PageBox } from '@/designer/page-box';
import { configProblem } from '@/records/load-configuration';
import { removePrintFrame } from '@/records/print-page-box';
import { markInsetMm } from '@/records/calibration-page';
import { PrinterControls } from '@/records/printer-controls';
import { printCalibrationPage, printPages } from '@/records/print-records';
import { usePrinterSettings } from '@/records/use-printer-settings';
import { SavePdfActions } from '@/records/save-pdf-actions';
import { NEW_ITEM_ID } from '@/lib/routes';
import { ScreenCard } from '@/components/screen-card';
import { ErrorLine, MessageLine } from '@/components/message-line';
import { NO_FIELDS, useRecordEntry } from '@/records/use-record-entry';

export const SAVE_LABEL = 'SAVE';
export const PRINT_LABEL = 'PRINT';

export function RecordScreen() {
  const { c: configId = '', id: recordId = NEW_ITEM_ID } = useParams();
  const { config, comps, busy, hasFields, message, setValue, save } = useRecordEntry(
    configId,
    recordId,
  );
  const printer = usePrinterSettings(configId);
  const pageBox = useRef<HTMLDivElement>(null);
  const page = config.kind === 'ready' ? config.config : undefined;
  const problem = configProblem(config);

  // The last print's frame and its rules go with the screen.
  useEffect(() => () => removePrintFrame(), []);

  const print = () => {
    if (page && pageBox.current)
      printPages(pageBox.current, page, printer.settings).catch(printer.reportFailure);
  };

  const actions = (
    <>
      <Button disabled={busy || !hasFields} onClick={save}>
        {SAVE_LABEL}
      </Button>
      <Button disabled={Boolean(problem) || !printer.ready} onClick={print}>
        {PRINT_LABEL}
      </Button>
      <SavePdfActions
        page={page}
        disabled={Boolean(problem)}
        pages={async () => (pageBox.current ? [pageBox.current] : [])}
      />
      {page && (
        <PrinterControls
          settings={printer.settings}
          problem={printer.problem}
          onChange={printer.change}
          onPrintCalibrationPage={() => printCalibrationPage(page).catch(printer.reportFailure)}
          calibrationMarkMm={markInsetMm(page.w, page.h)}
        />
      )}
      <MessageLine message={message} />
    </>
  );

  return (
    <ScreenCard
      title={page?.configName ?? ''}
      actions={actions}
      contentSx={{ height: '100%', overflow: 'hidden' }}
    >
      {problem ? (
        <ErrorLine text={problem} />
      ) : (
        <Grid container columns={12} spacing={1} sx={{ height: '100%' }}>
          <Grid
            size={3}
            sx={{
              height: '100%',
              overflowY: 'auto',
              display: 'grid',
              gap: '16px',
              alignContent: 'start',
              py: '32px',
            }}
          >
            {page && !hasFields && <Typography variant="body1">{NO_FIELDS}</Typography>}
            {comps.map((comp, index) => (
              <TextField
                key={`${comp.id ?? ''}:${index}`}
                label={comp.cname}
                value={comp.text ?? ''}
                onChange={(event) => setValue(index, event.target.value)}
              />
            ))}
          </Grid>
          <Grid size={9} sx={{ height: '100%', overflow: 'auto' }}>
            <Box data-testid="record-preview" sx={{ width: '100%', pb: '160px' }}>
              {page && (
                <Box sx={{ width: 'fit-content', mx: 'auto' }}>
                  <PageBox
                    ref={pageBox}
                    widthMm={page.w}
                    heightMm={page.h}
                    components={comps}
                    textOf={(_, index) => comps[index]?.text ?? ''}
                  />
                </Box>
              )}
            </Box>
          </Grid>
        </Grid>
      )}
    </ScreenCard>
  );
}
