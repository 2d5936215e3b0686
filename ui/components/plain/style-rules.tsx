// The style rules of the plain elements: each element draws its rules beside itself, and the
// document's head receives each set once, however often and wherever it is drawn.

/** The shared text face: the toolkit's default family list; no font file is shipped. */
export const FONT_FAMILY = '"Roboto", "Helvetica", "Arial", sans-serif';

/** The easing of the toolkit's standard transitions. */
export const EASE = 'cubic-bezier(0.4, 0, 0.2, 1)';

export function StyleRules({ name, rules }: { name: string; rules: string }) {
  return (
    <style href={`tessaly-${name}`} precedence="plain">
      {rules}
    </style>
  );
}
