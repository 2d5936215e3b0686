// The text of a CSV file from its bytes: UTF-8 (a byte-order mark dropped) when the bytes are
// valid UTF-8, else the Windows code page 1252; and the delimiter its first record uses.

export type TableEncoding = 'UTF-8' | 'UTF-8 with byte-order mark' | 'Windows-1252';
export type Delimiter = ',' | ';' | '\t';

export const DELIMITER_NAMES: Record<Delimiter, string> = {
  ',': 'comma',
  ';': 'semicolon',
  '\t': 'tab',
};

export interface DecodedText {
  text: string;
  encoding: TableEncoding;
}

/**
 * The characters of code page 1252's bytes 0x80 to 0x9F (the five it leaves undefined keep their
 * control character). Some decoders read "windows-1252" as Latin-1 and give these bytes as C1
 * control characters; they are put right here, so the text is the same on every engine.
 */
const CP1252_HIGH =
  '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
  '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

function decodeCp1252(bytes: Uint8Array): string {
  return new TextDecoder('windows-1252')
    .decode(bytes)
    .replace(/[\u0080-\u009f]/g, (char) => CP1252_HIGH[char.charCodeAt(0) - 0x80]);
}

function hasByteOrderMark(bytes: Uint8Array): boolean {
  return bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
}

export function decodeTableText(bytes: Uint8Array): DecodedText {
  try {
    // `fatal`: a byte sequence that is not UTF-8 throws instead of becoming U+FFFD.
    const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return { text, encoding: hasByteOrderMark(bytes) ? 'UTF-8 with byte-order mark' : 'UTF-8' };
  } catch {
    return { text: decodeCp1252(bytes), encoding: 'Windows-1252' };
  }
}

/**
 * The delimiter the first record (the header) uses most, counted outside quotes; a comma when
 * it holds none of them or when counts tie with it.
 */
export function detectDelimiter(text: string): Delimiter {
  const counts: Record<Delimiter, number> = { ',': 0, ';': 0, '\t': 0 };
  let quoted = false;
  for (const char of text) {
    if (char === '"') quoted = !quoted;
    else if (!quoted && (char === '\n' || char === '\r')) break;
    else if (!quoted && char in counts) counts[char as Delimiter] += 1;
  }
  let best: Delimiter = ',';
  for (const candidate of [';', '\t'] as const) {
    if (counts[candidate] > counts[best]) best = candidate;
  }
  return best;
}
