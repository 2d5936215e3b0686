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

const MAX_LABEL_LENGTH = 60;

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
