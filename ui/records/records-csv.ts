// The records a list shows, as CSV text for spreadsheet programs: a header row of the component
// names, then one row per record with each component's value, fields quoted as RFC 4180 says and
// lines ended by CR LF. The text starts with a byte-order mark, by which spreadsheet programs
// recognise UTF-8 (without it they read Devanagari and "₹" in the system's code page).
// A cell a spreadsheet would take for a formula (the header's too: component names come in
// design files from other computers) is written with a leading apostrophe, so opening the file
// shows the text and runs nothing.
import { fileNameFrom } from '@/lib/file-name';
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';

export const UTF8_BOM = '\uFEFF';
const LINE_END = '\r\n';

/** Starts that make a spreadsheet read a cell as a formula whatever follows. */
const FORMULA_START = /^[=@\t\r]/;
/** A signed value that is only a number or a phone number, such as "-5" or "+91 98765 43210". */
const SIGNED_NUMBER = /^[+-]?[0-9 ()./-]+$/;

/** The cell's text as a spreadsheet should show it: a formula-like start is made plain text. */
export function inertCellText(text: string): string {
  const formula = FORMULA_START.test(text) || (/^[+-]/.test(text) && !SIGNED_NUMBER.test(text));
  return formula ? `'${text}` : text;
}

/** A field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it needs them. */
export function csvField(value: unknown): string {
  const text = inertCellText(value === null || value === undefined ? '' : String(value));
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export function recordsCsv(
  comps: readonly Pick<PrintComponent, 'cname' | 'label'>[],
  rows: readonly RecordRow[],
): string {
  const lines = [
    comps.map((comp) => csvField(comp.cname)),
    ...rows.map((row) => comps.map((comp) => csvField(row[comp.label]))),
  ];
  return UTF8_BOM + lines.map((fields) => fields.join(',') + LINE_END).join('');
}

/** A file name for the export: the configuration's name, cleaned for file systems. */
export function csvFileName(configName: string): string {
  return fileNameFrom(configName, 'records', '.csv');
}
