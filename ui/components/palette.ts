// The application's colours in one place. The theme is built from them; parts drawn outside the
// toolkit's components (the grid, the page box, the scroll bars) take theirs from here too.
export const palette = {
  /** Buttons, links, notices and the sign-in badge. */
  primary: '#006565',
  error: '#d32f2f',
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
