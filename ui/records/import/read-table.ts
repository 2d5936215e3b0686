// A table file to import, read into its header (the first row) and its data rows, each with its
// row number in the file (the header is row 1). Empty rows are left out. The parsers are loaded
// only when a file is read, so they stay out of the first load.
import { cellText } from '@/records/import/cell-text';
import {
  decodeTableText,
  detectDelimiter,
  type Delimiter,
  type TableEncoding,
} from '@/records/import/table-text';
import { errorText } from '@/lib/error-text';

/** More data rows than this are refused. */
export const MAX_IMPORT_ROWS = 100_000;

export const tooManyRowsText = (rows: number) =>
  `The file has ${rows.toLocaleString('en-US')} rows; at most ${MAX_IMPORT_ROWS.toLocaleString('en-US')} can be imported at once. Nothing was imported.`;
export const NO_HEADER_TEXT = 'The file has no first row naming its columns. Nothing was imported.';
export const NOT_A_TABLE_TEXT = 'Choose a .csv or .xlsx file.';
export const unreadableText = (kind: TableKind, reason: string) =>
  `The file could not be read as ${kind === 'csv' ? 'CSV' : 'an .xlsx workbook'}: ${reason} Nothing was imported.`;

export interface DataRow {
  /** The row's number in the file, the header being row 1. */
  row: number;
  cells: string[];
}

export interface ImportTable {
  header: string[];
  rows: DataRow[];
  /** A CSV file's encoding and delimiter. */
  encoding?: TableEncoding;
  delimiter?: Delimiter;
  /** A workbook's sheet names and the one read. */
  sheets?: string[];
  sheet?: string;
}

export type TableKind = 'csv' | 'xlsx';

export function tableKind(path: string): TableKind | null {
  const ending = /\.([^.\\/]+)$/.exec(path)?.[1]?.toLowerCase();
  return ending === 'csv' || ending === 'xlsx' ? ending : null;
}

/** The header and the non-empty rows after it; refuses a table without a header or too long. */
function splitTable(records: readonly string[][]): Pick<ImportTable, 'header' | 'rows'> {
  const isEmpty = (cells: readonly string[]) => cells.every((cell) => cell === '');
  const first = records.findIndex((cells) => !isEmpty(cells));
  if (first < 0) throw new Error(NO_HEADER_TEXT);
  const rows: DataRow[] = [];
  for (let index = first + 1; index < records.length; index += 1) {
    const cells = records[index];
    if (!isEmpty(cells)) rows.push({ row: index + 1, cells });
  }
  if (rows.length > MAX_IMPORT_ROWS) throw new Error(tooManyRowsText(rows.length));
  return { header: records[first], rows };
}

/** What `parse` gives; its failure becomes a message naming the kind of file. */
async function parsedBy<T>(kind: TableKind, parse: () => T | Promise<T>): Promise<T> {
  try {
    return await parse();
  } catch (error) {
    throw new Error(unreadableText(kind, errorText(error)));
  }
}

export async function readCsvTable(bytes: Uint8Array): Promise<ImportTable> {
  const { text, encoding } = decodeTableText(bytes);
  const delimiter = detectDelimiter(text);
  const { parse } = await import('csv-parse/browser/esm/sync');
  const records = (await parsedBy('csv', () =>
    parse(text, { delimiter, relax_column_count: true, skip_empty_lines: false }),
  )) as string[][];
  return { ...splitTable(records), encoding, delimiter };
}

/** The workbook's sheet named `sheet`, else its first. */
export async function readXlsxTable(bytes: Uint8Array, sheet?: string): Promise<ImportTable> {
  const { default: readWorkbook } = await import('read-excel-file/browser');
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  const sheets = await parsedBy('xlsx', () => readWorkbook(buffer as ArrayBuffer, { trim: false }));
  const chosen = sheets.find((each) => each.sheet === sheet) ?? sheets[0];
  if (!chosen) throw new Error(NO_HEADER_TEXT);
  const records = chosen.data.map((cells) => cells.map(cellText));
  return { ...splitTable(records), sheets: sheets.map((each) => each.sheet), sheet: chosen.sheet };
}

export function readTable(kind: TableKind, bytes: Uint8Array, sheet?: string) {
  return kind === 'csv' ? readCsvTable(bytes) : readXlsxTable(bytes, sheet);
}
