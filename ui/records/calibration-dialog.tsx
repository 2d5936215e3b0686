// Calibrating the printer for one configuration: print the calibration page, measure where its
// top-left cross landed and how long a distance between crosses printed, enter that here. The
// stored correction moves and scales every later print the other way.
import { useState } from 'react';
import Button from '@mui/material/Button';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { CardDialog } from '@/components/card-dialog';
import { DialogForm } from '@/components/dialog-form';
import {
  correctionFor,
  measurementFrom,
  type CalibrationMeasurement,
} from '@/records/calibration-arithmetic';
import {
  OFFSET_LIMIT_MM,
  OFFSET_OUT_OF_RANGE,
  SCALE_OUT_OF_RANGE,
  isValidMeasuredScale,
  isValidOffset,
  printerSettingsProblem,
  type PrinterSettings,
} from '@/records/printer-settings';

export const CALIBRATE_TITLE = 'PRINTER CALIBRATION';
export const PRINT_CALIBRATION_LABEL = 'PRINT CALIBRATION PAGE';
export const LANDED_RIGHT_LABEL = 'Marks landed right by (mm)';
export const LANDED_DOWN_LABEL = 'Marks landed down by (mm)';
export const SCALE_LABEL = 'Measured scale (%)';
export const SAVE_CORRECTION_LABEL = 'SAVE CORRECTION';
export const CALIBRATE_HELP =
  'Print the calibration page and measure it; enter what you measured, not a correction. ' +
  'Landed right and down: how far the top-left cross is from the distances written beside it ' +
  '(negative for left or up). Measured scale: the printed distance between the two top crosses ' +
  'as a percentage of the distance it should be (99 when 170 mm printed as 168.3 mm). ' +
  'Every print of this design is then moved back and scaled the other way.';
export const CORRECTION_TOO_LARGE_TEXT = `The marks landed too far off: the correction would pass ${OFFSET_LIMIT_MM} mm`;

/** The message for a field left empty: it names the field. */
export const emptyFieldText = (label: string) => `Fill in "${label}"`;

/** A typed millimetre amount with at most one decimal; undefined when it is not one. */
function parseTenths(text: string): number | undefined {
  if (!/^[+-]?\d+(\.\d)?$/.test(text)) return undefined;
  const value = Number(text);
  return Object.is(value, -0) ? 0 : value;
}

const parsePercent = (text: string): number | undefined =>
  /^\d+(\.\d+)?$/.test(text) ? Number(text) : undefined;

const FIELDS = [
  ['landedRightMm', LANDED_RIGHT_LABEL, parseTenths, isValidOffset, OFFSET_OUT_OF_RANGE],
  ['landedDownMm', LANDED_DOWN_LABEL, parseTenths, isValidOffset, OFFSET_OUT_OF_RANGE],
  ['measuredScalePercent', SCALE_LABEL, parsePercent, isValidMeasuredScale, SCALE_OUT_OF_RANGE],
] as const;

type Typed = Record<keyof CalibrationMeasurement, string>;

/** The measurement the texts hold, or the message saying which field is wrong. */
function readMeasurement(typed: Typed): CalibrationMeasurement | string {
  const measured: Partial<CalibrationMeasurement> = {};
  for (const [key, label, parse, isValid, outOfRange] of FIELDS) {
    const text = typed[key].trim();
    if (text === '') return emptyFieldText(label);
    const value = parse(text);
    if (!isValid(value)) return outOfRange;
    measured[key] = value;
  }
  return measured as CalibrationMeasurement;
}

const shownTyped = (measured: CalibrationMeasurement): Typed => ({
  landedRightMm: String(measured.landedRightMm),
  landedDownMm: String(measured.landedDownMm),
  measuredScalePercent: String(measured.measuredScalePercent),
});

interface CalibrationDialogProps {
  open: boolean;
  settings: PrinterSettings;
  /** How far the calibration page's top-left cross sits from each edge, in mm. */
  markMm: number;
  onPrintPage: () => void;
  /** Stores the settings; resolves false when they were not stored. */
  onSave: (settings: PrinterSettings) => Promise<boolean>;
  onClose: () => void;
}

export function CalibrationDialog({ open, ...rest }: CalibrationDialogProps) {
  // A fresh form each time it opens, showing what the stored correction was measured from.
  return open ? <CalibrationForm {...rest} /> : null;
}

function CalibrationForm({
  settings,
  markMm,
  onPrintPage,
  onSave,
  onClose,
}: Omit<CalibrationDialogProps, 'open'>) {
  const [typed, setTyped] = useState(() => shownTyped(measurementFrom(settings, markMm)));
  const [problem, setProblem] = useState('');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    const measured = readMeasurement(typed);
    if (typeof measured === 'string') return setProblem(measured);
    const corrected = { ...settings, ...correctionFor(measured, markMm) };
    if (printerSettingsProblem(corrected)) return setProblem(CORRECTION_TOO_LARGE_TEXT);
    setProblem('');
    setSaving(true);
    const stored = await onSave(corrected);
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
        {FIELDS.map(([key, label]) => (
          <Grid size={6} key={key}>
            <TextField
              label={label}
              value={typed[key]}
              onChange={(e) => setTyped((now) => ({ ...now, [key]: e.target.value }))}
            />
          </Grid>
        ))}
      </DialogForm>
    </CardDialog>
  );
}
