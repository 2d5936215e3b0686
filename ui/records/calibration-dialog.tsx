// Calibrating the printer for one configuration: print the calibration page, measure where its
// crosses landed, enter that here. The stored correction moves every later print the other way.
import { useState } from 'react';
import Button from '@mui/material/Button';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { CardDialog } from '@/components/card-dialog';
import { DialogForm } from '@/components/dialog-form';
import {
  OFFSET_OUT_OF_RANGE,
  SCALE_OUT_OF_RANGE,
  isValidOffset,
  isValidScale,
  type PrinterSettings,
} from '@/records/printer-settings';

export const CALIBRATE_TITLE = 'PRINTER CALIBRATION';
export const PRINT_CALIBRATION_LABEL = 'PRINT CALIBRATION PAGE';
export const LANDED_RIGHT_LABEL = 'Marks landed right by (mm)';
export const LANDED_DOWN_LABEL = 'Marks landed down by (mm)';
export const SCALE_LABEL = 'Scale (%)';
export const SAVE_CORRECTION_LABEL = 'SAVE CORRECTION';
export const CALIBRATE_HELP =
  'Print the calibration page, measure how far each cross landed from the distances written beside it, and enter that here: negative for left or up. Every print of this design is then moved back by as much.';

/** A typed millimetre amount with at most one decimal; undefined when it is not one. */
function parseTenths(text: string): number | undefined {
  const trimmed = text.trim();
  if (!/^[+-]?\d+(\.\d)?$/.test(trimmed)) return undefined;
  const value = Number(trimmed);
  return Object.is(value, -0) ? 0 : value;
}

function parseScale(text: string): number | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return 100;
  return /^\d+(\.\d+)?$/.test(trimmed) ? Number(trimmed) : undefined;
}

const shown = (mm: number) => (mm === 0 ? '0' : (-mm).toFixed(1));

interface CalibrationDialogProps {
  open: boolean;
  settings: PrinterSettings;
  onPrintPage: () => void;
  /** Stores the settings; resolves false when they were not stored. */
  onSave: (settings: PrinterSettings) => Promise<boolean>;
  onClose: () => void;
}

export function CalibrationDialog({ open, ...rest }: CalibrationDialogProps) {
  // A fresh form each time it opens, showing the stored correction.
  return open ? <CalibrationForm {...rest} /> : null;
}

function CalibrationForm({
  settings,
  onPrintPage,
  onSave,
  onClose,
}: Omit<CalibrationDialogProps, 'open'>) {
  const [right, setRight] = useState(shown(settings.offsetXMm));
  const [down, setDown] = useState(shown(settings.offsetYMm));
  const [scale, setScale] = useState(String(settings.scalePercent));
  const [problem, setProblem] = useState('');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    const landedRight = parseTenths(right);
    const landedDown = parseTenths(down);
    const scalePercent = parseScale(scale);
    if (!isValidOffset(landedRight) || !isValidOffset(landedDown))
      return setProblem(OFFSET_OUT_OF_RANGE);
    if (!isValidScale(scalePercent)) return setProblem(SCALE_OUT_OF_RANGE);
    setProblem('');
    setSaving(true);
    const stored = await onSave({
      ...settings,
      // The correction moves the print back by what the marks were off.
      offsetXMm: landedRight === 0 ? 0 : -landedRight,
      offsetYMm: landedDown === 0 ? 0 : -landedDown,
      scalePercent,
    });
    setSaving(false);
    if (stored) onClose();
  };

  return (
    <CardDialog
      open
      title={CALIBRATE_TITLE}
      titleId="calibration-dialog-title"
      width={480}
      onClose={onClose}
      actions={
        <>
          <Button variant="outlined" onClick={onPrintPage}>
            {PRINT_CALIBRATION_LABEL}
          </Button>
          <Button type="submit" form="calibration-form" disabled={saving}>
            {SAVE_CORRECTION_LABEL}
          </Button>
        </>
      }
    >
      <DialogForm
        id="calibration-form"
        enabled={!saving}
        onSubmit={() => void save()}
        problem={problem}
      >
        <Grid size={12}>
          <Typography variant="body2">{CALIBRATE_HELP}</Typography>
        </Grid>
        <Grid size={6}>
          <TextField
            label={LANDED_RIGHT_LABEL}
            value={right}
            onChange={(e) => setRight(e.target.value)}
          />
        </Grid>
        <Grid size={6}>
          <TextField
            label={LANDED_DOWN_LABEL}
            value={down}
            onChange={(e) => setDown(e.target.value)}
          />
        </Grid>
        <Grid size={6}>
          <TextField label={SCALE_LABEL} value={scale} onChange={(e) => setScale(e.target.value)} />
        </Grid>
      </DialogForm>
    </CardDialog>
  );
}
