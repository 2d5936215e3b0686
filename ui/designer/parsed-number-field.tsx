// A text field bound to a number: each change stores the parse of the typed text. While the typed
// text parses to the stored number it stays as typed (so "12." can become "12.5"); otherwise the
// field shows the stored number the way `display` writes it.
import { useState } from 'react';
import TextField from '@mui/material/TextField';

export interface ParsedNumberFieldProps {
  label: string;
  value: number;
  parse: (text: string) => number;
  onValue: (value: number) => void;
  /** How a stored number is shown; its plain text when not given. */
  display?: (value: number) => string;
}

/** The leading integer of the text ("12.7" gives 12); NaN when it does not begin with one. */
export const parseInteger = (text: string): number => Number.parseInt(text, 10);
/** The leading decimal number of the text; NaN when it does not begin with one. */
export const parseDecimal = (text: string): number => Number.parseFloat(text);

export function ParsedNumberField({ label, value: given, parse, onValue, display = String }: ParsedNumberFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  // A stored null (a size saved while it was not a number) reads as not a number.
  const value = typeof given === 'number' ? given : NaN;
  const shown = display(value);
  const keepTyped =
    typed !== null && Number.isFinite(value) && shown === String(value) && Object.is(parse(typed), value);
  return (
    <TextField
      label={label}
      value={keepTyped ? typed : shown}
      onChange={(event) => {
        setTyped(event.target.value);
        onValue(parse(event.target.value));
      }}
      onBlur={() => setTyped(null)}
    />
  );
}
