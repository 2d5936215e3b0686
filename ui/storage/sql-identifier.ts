// Table and column names in SQL text. Every name is written as a quoted identifier, so a name
// that is an SQL keyword ("Order", "Group") or holds blanks, quotes or brackets stands for itself.
// Values never go into the text: they travel as "?" parameters.

/** `name` as an SQL identifier: in double quotes, each double quote inside it doubled. */
export function quoteIdentifier(name: string): string {
  return `"${String(name).replace(/"/g, '""')}"`;
}

/**
 * The form under which SQLite compares two names: ASCII letters in lower case, every other
 * character as it is. "Name" and "NAME" are one column; "É" and "é" are two.
 */
export function identifierKey(name: string): string {
  return String(name).replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}
