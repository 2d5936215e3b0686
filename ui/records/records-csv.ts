// The records a list shows, as CSV text for spreadsheet programs: a header row of the component
// names, then one row per record with each component's value, fields quoted as RFC 4180 says and
// lines ended by CR LF. The text starts with a byte-order mark, by which spreadsheet programs
// recognise UTF-8 (without it they read Devanagari and "₹" in the system's code page).
import { fileNameFrom } from '@/lib/file-name';
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';

export const UTF8_BOM = '\uFEFF';
const LINE_END = '\r\n';

/** A field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it needs them. */
export function csvField(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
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
