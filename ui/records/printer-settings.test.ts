import { describe, expect, it } from 'vitest';
import { isValidScale } from '@/records/printer-settings';

describe('stored scale corrections', () => {
  it.each([
    [101.0101, true], // a printer measured at 99 %
    [105.2632, true], // measured at 95 %, the least the calibration takes
    [95.2381, true], // measured at 105 %
    [95, true], // stored by an earlier build, which printed at the scale as typed
    [105, true],
    [94.9, false],
    [105.3, false],
    ['101', false],
    [Number.NaN, false],
  ])('%j is one to print with: %s', (percent, valid) => {
    expect(isValidScale(percent)).toBe(valid);
  });
});
