// File names offered in save dialogs, made from names the operator typed.

/** `name` without characters that file systems refuse, with `ending`; `fallback` when nothing is left. */
export function fileNameFrom(name: string, fallback: string, ending: string): string {
  const cleaned = name.replace(/[\\/:*?"<>|\u0000-\u001f]/g, ' ').trim();
  return `${cleaned || fallback}${ending}`;
}

/** The last part of a path, whichever separator the system uses. */
export function lastPart(path: string): string {
  return path.split(/[\\/]/).pop() || path;
}
