import { describe, expect, it } from 'vitest';
import {
  correctionFor,
  measurementFrom,
  type CalibrationMeasurement,
} from '@/records/calibration-arithmetic';

const measured = (
  landedRightMm: number,
  landedDownMm: number,
  measuredScalePercent: number,
): CalibrationMeasurement => ({ landedRightMm, landedDownMm, measuredScalePercent });

/** Where a printer that shifts by `shiftMm` at the corner and scales by `scale` puts a point of
 * the corrected print designed at `mm`. */
const printedAt = (
  mm: number,
  offsetMm: number,
  scalePercent: number,
  shiftMm: number,
  scale: number,
) => shiftMm + scale * (offsetMm + (scalePercent / 100) * mm);

describe('calibration arithmetic', () => {
  it.each([
    ['marks in place', measured(0, 0, 100), 20, { offsetXMm: 0, offsetYMm: 0, scalePercent: 100 }],
    [
      'a shift alone',
      measured(1.5, -0.5, 100),
      20,
      { offsetXMm: -1.5, offsetYMm: 0.5, scalePercent: 100 },
    ],
    // A printer measured at 99 % gets 101.01 %, not 99 %: 99 % of 101.01 % is 100 %.
    [
      'a printer at 99 %',
      measured(-0.2, -0.2, 99),
      20,
      { offsetXMm: 0, offsetYMm: 0, scalePercent: 101.0101 },
    ],
    [
      'a printer at 102 %',
      measured(0.4, 0.4, 102),
      20,
      { offsetXMm: 0, offsetYMm: 0, scalePercent: 98.0392 },
    ],
    // The cross 20 mm in landed 1.5 mm right, 0.2 mm of it from the 99 % scale: 1.7 mm at the corner.
    [
      'shift and scale',
      measured(1.5, 3, 99),
      20,
      { offsetXMm: -1.7, offsetYMm: -3.2, scalePercent: 101.0101 },
    ],
    [
      'a small page whose crosses sit 5 mm in',
      measured(1, 1, 95),
      5,
      { offsetXMm: -1.3, offsetYMm: -1.3, scalePercent: 105.2632 },
    ],
  ])('%s', (_, measurement, markMm, correction) => {
    expect(correctionFor(measurement, markMm)).toEqual(correction);
    // The dialog shows the measurement again when it reopens.
    expect(measurementFrom(correction, markMm)).toEqual(measurement);
  });

  it.each([
    [20, 1.5, 99],
    [20, -3, 104.5],
    [5, 0.7, 96],
  ])(
    'puts every point back where it was designed (cross at %d mm, %d mm off, %d %)',
    (markMm, landedMm, scalePercent) => {
      const scale = scalePercent / 100;
      const cornerShift = landedMm - (scale - 1) * markMm;
      const correction = correctionFor(measured(landedMm, landedMm, scalePercent), markMm);
      for (const mm of [0, markMm, 100, 287]) {
        const landed = printedAt(
          mm,
          correction.offsetXMm,
          correction.scalePercent,
          cornerShift,
          scale,
        );
        // The shift is kept in tenths of a millimetre.
        expect(Math.abs(landed - mm)).toBeLessThanOrEqual(0.051);
      }
    },
  );
});
