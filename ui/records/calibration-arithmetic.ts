// From what the operator measured on the calibration page to the correction every print gets,
// and back. The printer is taken to shift and scale what it prints about the paper's top-left
// corner: a point designed at p mm lands at d + m·p. The calibration page shows both: its
// top-left cross, designed at `markMm` from each edge, lands `landed` mm off, and a distance
// between two crosses prints at m times its length. The correction layer prints the design at
// o + s·p, so s = 1 / m and o = −d / m put every value back where it was designed.
import type { PrinterSettings } from '@/records/printer-settings';

/** What the operator read off the printed calibration page. */
export interface CalibrationMeasurement {
  /** How far the top-left cross landed right of its written place, in mm; negative for left. */
  landedRightMm: number;
  /** How far it landed below its written place, in mm; negative for up. */
  landedDownMm: number;
  /** A distance between two crosses as printed, in percent of the distance written beside them. */
  measuredScalePercent: number;
}

export type PrinterCorrection = Pick<PrinterSettings, 'offsetXMm' | 'offsetYMm' | 'scalePercent'>;

const toTenths = (mm: number) => {
  const rounded = Math.round(mm * 10) / 10;
  return Object.is(rounded, -0) ? 0 : rounded;
};
const toPlaces = (value: number, places: number) => Number(value.toFixed(places));

/** The correction that undoes the measured shift and scale; shifts in tenths of a mm. */
export function correctionFor(measured: CalibrationMeasurement, markMm: number): PrinterCorrection {
  const m = measured.measuredScalePercent / 100;
  // The printer's shift at the paper's corner: the cross's miss less what the scale moved it.
  const cornerShift = (landedMm: number) => landedMm - (m - 1) * markMm;
  return {
    offsetXMm: toTenths(-cornerShift(measured.landedRightMm) / m),
    offsetYMm: toTenths(-cornerShift(measured.landedDownMm) / m),
    scalePercent: toPlaces(10_000 / measured.measuredScalePercent, 4),
  };
}

/** What the calibration page measured for a stored correction: the dialog shows it again. */
export function measurementFrom(
  correction: PrinterCorrection,
  markMm: number,
): CalibrationMeasurement {
  const m = 100 / correction.scalePercent;
  const landed = (offsetMm: number) => toTenths(-offsetMm * m + (m - 1) * markMm);
  return {
    landedRightMm: landed(correction.offsetXMm),
    landedDownMm: landed(correction.offsetYMm),
    measuredScalePercent: toPlaces(m * 100, 2),
  };
}
