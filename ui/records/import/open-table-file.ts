// The first step of IMPORT: the file chosen in the host's open dialog, its bytes and its table.
import { lastPart } from '@/lib/file-name';
import {
  NOT_A_TABLE_TEXT,
  readTable,
  tableKind,
  type ImportTable,
  type TableKind,
} from '@/records/import/read-table';
import { chooseOpenFile, readChosenBytes, TABLE_FILES } from '@/storage/chosen-files';

export const IMPORT_DIALOG_TITLE = 'Import records';

export interface OpenTableFile {
  name: string;
  kind: TableKind;
  bytes: Uint8Array;
  table: ImportTable;
}

/** The chosen file read as a table, or null when the operator cancelled. */
export async function openTableFile(): Promise<OpenTableFile | null> {
  const path = await chooseOpenFile(IMPORT_DIALOG_TITLE, TABLE_FILES);
  if (path === null) return null;
  const kind = tableKind(path);
  if (!kind) throw new Error(NOT_A_TABLE_TEXT);
  const bytes = await readChosenBytes(path);
  return { name: lastPart(path), kind, bytes, table: await readTable(kind, bytes) };
}

/** The same file's sheet named `sheet`. */
export async function withSheet(file: OpenTableFile, sheet: string): Promise<OpenTableFile> {
  return { ...file, table: await readTable(file.kind, file.bytes, sheet) };
}
