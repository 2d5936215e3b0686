// A text field bound to a number. It shows the text as typed; each change whose text parses
// hands the number on, and while the text is no number the bound value keeps its last good one.
// When the bound value changes from elsewhere (a design loaded, another component selected), the
// field shows that value the way `display` writes it. A number the field refuses (`refusal` names
// why) is shown with its reason below the field and is not handed on either.
import { useEffect, useRef, useState } from 'react';
import TextField from '@mui/material/TextField';

export interface ParsedNumberFieldProps {
  label: string;
  value: number;
  parse: (text: string) => number;
  onValue: (value: number) => void;
  /** How a bound number is shown; its plain text when not given. */
  display?: (value: number) => string;
  /** Why the field refuses a parsed number, or "" when it takes it. */
  refusal?: (value: number) => string;
  /** Told whether the shown text is a number the field takes, whenever that changes. */
  onTextUsable?: (usable: boolean) => void;
}

const takesAny = () => '';

/** The leading integer of the text ("12.7" gives 12); NaN when it does not begin with one. */
export const parseInteger = (text: string): number => Number.parseInt(text, 10);
/** The leading decimal number of the text; NaN when it does not begin with one. */
export const parseDecimal = (text: string): number => Number.parseFloat(text);

interface Draft {
  text: string;
  /** The bound value this text goes with; a different bound value means it came from elsewhere. */
  value: number;
}

export function ParsedNumberField({
  label,
  value: given,
  parse,
  onValue,
  display = String,
  refusal = takesAny,
  onTextUsable,
}: ParsedNumberFieldProps) {
  const [draft, setDraft] = useState<Draft | null>(null);
  // A stored null (a size saved while it was not a number) reads as not a number.
  const value = typeof given === 'number' ? given : NaN;
  const text = draft && Object.is(draft.value, value) ? draft.text : display(value);
  const shownNumber = parse(text);
  const problem = Number.isFinite(shownNumber) ? refusal(shownNumber) : '';
  const usable = Number.isFinite(shownNumber) && !problem;
  const report = useRef(onTextUsable);
  report.current = onTextUsable;
  useEffect(() => report.current?.(usable), [usable]);
  return (
    <TextField
      label={label}
      value={text}
      error={Boolean(problem)}
      helperText={problem || undefined}
      onChange={(event) => {
        const typed = event.target.value;
        const parsed = parse(typed);
        const taken = Number.isFinite(parsed) && !refusal(parsed);
        setDraft({ text: typed, value: taken ? parsed : value });
        if (taken) onValue(parsed);
      }}
    />
  );
}
