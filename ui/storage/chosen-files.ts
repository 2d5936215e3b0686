// Files the operator chooses in the host's file dialogs, and writing or reading them. The host
// writes only a file chosen in a save dialog and reads only one chosen in an open dialog.
import { base64Bytes } from '@/lib/base64-bytes';
import { invoke } from '@/lib/bridge';

export interface FileFilter {
  name: string;
  /** Endings without the dot: "json". */
  extensions: string[];
}

export const DESIGN_FILES: FileFilter = { name: 'Design files', extensions: ['json'] };
export const CSV_FILES: FileFilter = { name: 'CSV files', extensions: ['csv'] };
export const BACKUP_FILES: FileFilter = { name: 'Backups', extensions: ['db'] };
export const TABLE_FILES: FileFilter = { name: 'Tables', extensions: ['csv', 'xlsx'] };
export const PDF_FILES: FileFilter = { name: 'PDF files', extensions: ['pdf'] };

/** The path chosen to save under, or null when the operator cancelled. */
export function chooseSaveFile(
  title: string,
  suggestedName: string,
  filter: FileFilter,
): Promise<string | null> {
  return invoke('plugin:dialog|save', { title, suggestedName, filters: [filter] });
}

/** The path chosen to open, or null when the operator cancelled. */
export function chooseOpenFile(
  title: string,
  filter: FileFilter,
  startIn?: 'backups',
): Promise<string | null> {
  return invoke('plugin:dialog|open', {
    title,
    filters: [filter],
    ...(startIn ? { startIn } : {}),
  });
}

/** Writes the whole text (as UTF-8) to a file chosen in a save dialog; answers its size in bytes. */
export async function writeChosenFile(path: string, text: string): Promise<number> {
  return (await invoke('plugin:dialog|write_chosen', { path, text })).size;
}

/** The text of a file chosen in an open dialog. */
export function readChosenFile(path: string): Promise<string> {
  return invoke('plugin:dialog|read_chosen', { path });
}

/** The bytes of a file chosen in an open dialog (the host reads at most 50 MiB). */
export async function readChosenBytes(path: string): Promise<Uint8Array> {
  return base64Bytes(await invoke('plugin:dialog|read_chosen_bytes', { path }));
}

/**
 * Asks for a file to save under and writes `text()` to it. Answers the path, or null when the
 * operator cancelled (then `text` is not called).
 */
export async function saveTextAs(
  title: string,
  suggestedName: string,
  filter: FileFilter,
  text: () => Promise<string> | string,
): Promise<string | null> {
  const path = await chooseSaveFile(title, suggestedName, filter);
  if (path === null) return null;
  await writeChosenFile(path, await text());
  return path;
}
