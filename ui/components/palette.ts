// The application's colours in one place. The theme is built from them; parts drawn outside the
// toolkit's components (the grid, the page box, the scroll bars, the plain elements of the first
// script) take theirs from here too. The entries below `error` are the toolkit's colours that
// the theme derives from the two above; the theme's tests hold them equal.
export const palette = {
  /** Buttons, links, notices and the sign-in badge. */
  primary: '#006565',
  error: '#d32f2f',
  /** A pressed-on or pointed-at primary button. */
  primaryDark: 'rgb(0, 70, 70)',
  /** Text and glyphs on the primary colour. */
  onPrimary: '#fff',
  /** The track of a progress bar in the primary colour. */
  primaryTrack: 'rgb(158, 196, 196)',
  /** A pointed-at text button in the primary colour. */
  primaryHover: 'rgba(0, 101, 101, 0.04)',
  /** The border of an outlined button in the primary colour, at rest. */
  primaryOutline: 'rgba(0, 101, 101, 0.5)',
  warning: '#ed6c02',
  warningDark: '#e65100',
  /** Labels of fields at rest. */
  secondaryText: 'rgba(0, 0, 0, 0.6)',
  /** A button that cannot be pressed: its text and its fill. */
  disabledText: 'rgba(0, 0, 0, 0.26)',
  disabledFill: 'rgba(0, 0, 0, 0.12)',
  /** Alerts: text, background and glyph of a success and of an error. */
  successText: 'rgb(30, 70, 32)',
  successFill: 'rgb(237, 247, 237)',
  successGlyph: '#2e7d32',
  errorText: 'rgb(87, 35, 35)',
  errorFill: 'rgb(251, 238, 238)',
  /** The shadow under the title bar. */
  barShadow:
    '0px 2px 4px -1px rgba(0,0,0,0.2),0px 4px 5px 0px rgba(0,0,0,0.14),0px 1px 10px 0px rgba(0,0,0,0.12)',
  /** Cards and their content. */
  card: '#fefefe',
  /** Grid bodies and other plain white surfaces. */
  surface: '#ffffff',
  /** A pointed-at row, and the shaded bar of a card's actions. */
  hover: '#eeeeee',
  /** Thin lines around panels, list entries and the page box. */
  outline: '#cccccc',
  /** The page box's paper and the scroll bars' track. */
  paper: '#f0f0f0',
  /** The outline of the chosen component on the page box. */
  selection: '#ff0000',
  divider: 'rgba(0, 0, 0, 0.12)',
  text: 'rgba(0, 0, 0, 0.87)',
  scrollThumb: '#c1c1c1',
  scrollThumbHover: '#a1a1a1',
  /** Field outlines: at rest, pointed at, focused, disabled. */
  fieldOutline: 'rgba(0, 0, 0, 0.23)',
  fieldOutlineHover: 'rgba(0, 0, 0, 0.35)',
  fieldOutlineFocus: 'rgba(0, 0, 0, 0.5)',
  fieldOutlineDisabled: 'rgba(0, 0, 0, 0.08)',
  fieldOutlineError: 'red',
} as const;
