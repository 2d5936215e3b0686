// A component's label is the column name under which its record values are stored, so it must
// be a plain SQL identifier: ASCII letters and underscores, starting with a letter, never a
// reserved word, at most 60 characters.

const RESERVED_WORDS: ReadonlySet<string> = new Set([
  'select',
  'from',
  'where',
  'table',
  'index',
  'create',
  'insert',
  'update',
  'delete',
]);

/** The names SQLite gives every table's row id; a column of one of them would hide it. */
export const ROW_ID_NAMES: readonly string[] = ['rowid', 'oid', '_rowid_'];

const MAX_LABEL_LENGTH = 60;

/**
 * True for a label a file may bring as it is: a plain identifier of ASCII letters, digits and
 * underscores starting with a letter, at most 60 characters plus a "_N" suffix, whose part
 * before any such suffix is no reserved word, and no name of the row id.
 */
export function isPlainLabel(label: unknown): label is string {
  if (typeof label !== 'string') return false;
  const match = /^([A-Za-z][A-Za-z0-9_]*?)(_[0-9]+)?$/.exec(label);
  if (!match || match[1].length > MAX_LABEL_LENGTH) return false;
  return !RESERVED_WORDS.has(match[1].toLowerCase()) && !ROW_ID_NAMES.includes(label.toLowerCase());
}

export function labelFromName(name: string): string {
  let label = String(name ?? '')
    .replace(/[^A-Za-z\p{White_Space}]/gu, '')
    .replace(/\p{White_Space}+/gu, '_')
    .toLowerCase();
  if (!/^[a-z]/.test(label)) label = 'col_' + label;
  // The reserved-word test sees the text while it may still end in an underscore.
  if (RESERVED_WORDS.has(label)) label += '_col';
  if (label.length > MAX_LABEL_LENGTH) label = label.slice(0, MAX_LABEL_LENGTH);
  return label.replace(/_+$/, '');
}
