// The text stored for a cell of a spreadsheet. A cell holding text keeps it as it is. A number,
// a date or a formula's result has no text of its own in the file (what the sheet shows comes
// from the cell's number format, which the reader does not apply), so it is given a canonical
// text: numbers to 15 significant digits (the precision a spreadsheet shows) without grouping,
// currency or exponent below 10^21; dates as YYYY-MM-DD, with " HH:MM" or " HH:MM:SS" when the
// cell holds a time of day; booleans as TRUE or FALSE; an empty cell as the empty text.

const SIGNIFICANT_DIGITS = 15;

function two(value: number): string {
  return String(value).padStart(2, '0');
}

/** A spreadsheet's date and time carry no time zone: they are read as UTC and written so. */
function dateText(date: Date): string {
  const day = `${date.getUTCFullYear()}-${two(date.getUTCMonth() + 1)}-${two(date.getUTCDate())}`;
  const [hours, minutes, seconds] = [
    date.getUTCHours(),
    date.getUTCMinutes(),
    date.getUTCSeconds(),
  ];
  if (hours === 0 && minutes === 0 && seconds === 0) return day;
  return `${day} ${two(hours)}:${two(minutes)}` + (seconds === 0 ? '' : `:${two(seconds)}`);
}

function numberText(value: number): string {
  if (Number.isInteger(value) && Math.abs(value) < 1e15) return String(value);
  return String(Number(value.toPrecision(SIGNIFICANT_DIGITS)));
}

export function cellText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return numberText(value);
  if (typeof value === 'boolean') return value ? 'TRUE' : 'FALSE';
  if (value instanceof Date) return dateText(value);
  return String(value);
}
