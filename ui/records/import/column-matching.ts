// Which column of a table fills which component, and the records the rows become. A column
// matches the component whose name, or else label, equals its heading, ignoring letter case and
// surrounding blanks; the operator may change each choice, leave a component empty or leave a
// column out. The fixed columns of a record table (id, cid, updateOn) take no imported value:
// every imported row is a new record with an id of its own.
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';
import type { DataRow } from '@/records/import/read-table';

/** A component the import can fill: one per label, in list order. */
export interface ImportTarget {
  label: string;
  name: string;
  /** A number or date component has an INTEGER column, which keeps only plain whole numbers as written. */
  numeric: boolean;
}

/** For each target, in order, the index of the column that fills it, or null: left empty. */
export type ColumnChoice = (number | null)[];

const FIXED = new Set(['id', 'cid', 'updateon']);
const NUMERIC = new Set(['number', 'date']);

const key = (text: string) => text.trim().toLowerCase();

export function importTargets(comps: readonly PrintComponent[]): ImportTarget[] {
  const targets: ImportTarget[] = [];
  for (const comp of comps) {
    if (!comp.label || FIXED.has(comp.label.toLowerCase())) continue;
    if (targets.some((target) => target.label === comp.label)) continue;
    targets.push({
      label: comp.label,
      name: String(comp.cname ?? comp.label),
      numeric: NUMERIC.has(String(comp.type).toLowerCase()),
    });
  }
  return targets;
}

/** Each target's column by name, else by label; a column fills at most one target. */
export function matchColumns(
  header: readonly string[],
  targets: readonly ImportTarget[],
): ColumnChoice {
  const taken = new Set<number>();
  const find = (name: string) => {
    const index = header.findIndex((heading, i) => !taken.has(i) && key(heading) === key(name));
    if (index < 0) return null;
    taken.add(index);
    return index;
  };
  const byName = targets.map((target) => find(target.name));
  return byName.map((index, i) => index ?? find(targets[i].label));
}

/** Why a row cannot be imported, naming its row and column in the file. */
export class ImportValueError extends Error {
  constructor(
    readonly row: number,
    readonly column: string,
    reason: string,
  ) {
    super(`Row ${row}, column ${column}: ${reason} Nothing was imported.`);
  }
}

/** "C (Amount)": the spreadsheet letter of a column and its heading. */
export function columnName(index: number, heading?: string): string {
  let letters = '';
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
  }
  return heading?.trim() ? `${letters} (${heading.trim()})` : letters;
}

/** What SQLite's INTEGER column turns into a number: anything that reads as one. */
const NUMBER_LIKE = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;
const PLAIN_WHOLE = /^-?(0|[1-9]\d{0,14})$/;

/** The record a row becomes, or the reason it cannot be taken. */
function rowRecord(
  row: DataRow,
  header: readonly string[],
  targets: readonly ImportTarget[],
  choice: ColumnChoice,
): RecordRow {
  const extra = row.cells.findIndex((cell, index) => index >= header.length && cell !== '');
  if (extra >= 0) {
    throw new ImportValueError(
      row.row,
      columnName(extra),
      `the row has a value beyond the last named column.`,
    );
  }
  const record: RecordRow = {};
  targets.forEach((target, i) => {
    const index = choice[i];
    if (index === null || index === undefined) return;
    const value = row.cells[index] ?? '';
    if (target.numeric && NUMBER_LIKE.test(value) && !PLAIN_WHOLE.test(value)) {
      throw new ImportValueError(
        row.row,
        columnName(index, header[index]),
        `"${value}" would not be kept as written in the number field ${target.name}.`,
      );
    }
    record[target.label] = value;
  });
  return record;
}

/** The records of the rows, in file order; throws at the first value that cannot be taken. */
export function importedRecords(
  rows: readonly DataRow[],
  header: readonly string[],
  targets: readonly ImportTarget[],
  choice: ColumnChoice,
): RecordRow[] {
  return rows.map((row) => rowRecord(row, header, targets, choice));
}
