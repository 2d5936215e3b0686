/**
 * A component's position on one axis in CSS pixels, as the designer computes with it: a value that
 * is not a finite number (a record written elsewhere, a field holding no number) counts as 0.
 */
export const coordinate = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;
