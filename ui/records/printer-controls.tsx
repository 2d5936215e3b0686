// The record screen's printer controls: the switch for the page's fill and border, the printer
// correction in force, and the calibration dialog.
import { useState } from 'react';
import Button from '@mui/material/Button';
import FormControlLabel from '@mui/material/FormControlLabel';
import Switch from '@mui/material/Switch';
import Typography from '@mui/material/Typography';
import { ErrorLine } from '@/components/message-line';
import { CalibrationDialog } from '@/records/calibration-dialog';
import { correctionText, hasCorrection, type PrinterSettings } from '@/records/printer-settings';

export const PRINT_FILL_LABEL = 'Print page fill and border';
export const CALIBRATE_LABEL = 'CALIBRATE';

interface PrinterControlsProps {
  settings: PrinterSettings;
  /** Why the settings could not be read or stored; "" for nothing to say. */
  problem: string;
  onChange: (settings: PrinterSettings) => Promise<boolean>;
  onPrintCalibrationPage: () => void;
  /** How far the calibration page's top-left cross sits from each edge, in mm. */
  calibrationMarkMm: number;
}

export function PrinterControls({
  settings,
  problem,
  onChange,
  onPrintCalibrationPage,
  calibrationMarkMm,
}: PrinterControlsProps) {
  const [calibrating, setCalibrating] = useState(false);
  return (
    <>
      <Button variant="outlined" onClick={() => setCalibrating(true)}>
        {CALIBRATE_LABEL}
      </Button>
      <FormControlLabel
        sx={{ ml: 1, mr: 0 }}
        control={
          <Switch
            size="small"
            checked={settings.printFill}
            onChange={(event) => void onChange({ ...settings, printFill: event.target.checked })}
          />
        }
        label={<Typography variant="body2">{PRINT_FILL_LABEL}</Typography>}
      />
      {hasCorrection(settings) && (
        <Typography variant="body2" sx={{ whiteSpace: 'nowrap' }}>
          {correctionText(settings)}
        </Typography>
      )}
      {problem && <ErrorLine text={problem} variant="body2" />}
      <CalibrationDialog
        open={calibrating}
        settings={settings}
        markMm={calibrationMarkMm}
        onPrintPage={onPrintCalibrationPage}
        onSave={onChange}
        onClose={() => setCalibrating(false)}
      />
    </>
  );
}
