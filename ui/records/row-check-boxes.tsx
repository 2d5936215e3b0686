// The record list's check boxes: one per row and one in the header for every row shown. Drawn
// boxes with the check box role rather than form inputs: a form input costs the page several
// times as much to make, and a list makes hundreds of them at once. Each redraws only when its
// own answer changes; a click or the space bar ticks it.
import { useSyncExternalStore, type KeyboardEvent } from 'react';
import { palette } from '@/components/palette';
import type { RowSelection } from '@/records/row-selection';

export const SELECT_ROW_NAME = 'select record';
export const SELECT_ALL_NAME = 'select all records shown';

const BOX_CLASS = 'RowCheckBox';

/** The boxes' look, for the element around the grid. */
export const checkBoxSx = {
  [`& .${BOX_CLASS}`]: {
    position: 'relative',
    display: 'inline-block',
    flexShrink: 0,
    boxSizing: 'border-box',
    width: '14px',
    height: '14px',
    margin: '0 4px 0 0',
    border: `1px solid ${palette.secondaryText}`,
    borderRadius: '2px',
    backgroundColor: palette.surface,
    cursor: 'pointer',
    '&:focus-visible': { outline: `2px solid ${palette.primary}`, outlineOffset: '1px' },
    '&[aria-checked=true], &[aria-checked=mixed]': {
      backgroundColor: palette.primary,
      borderColor: palette.primary,
    },
    // The tick: the lower and right edges of a narrow box, turned.
    '&[aria-checked=true]::after': {
      content: '""',
      position: 'absolute',
      left: '3.5px',
      top: '0.5px',
      width: '3px',
      height: '7px',
      border: `solid ${palette.onPrimary}`,
      borderWidth: '0 2px 2px 0',
      transform: 'rotate(45deg)',
    },
    '&[aria-checked=mixed]::after': {
      content: '""',
      position: 'absolute',
      left: '2px',
      top: '5px',
      width: '8px',
      height: '2px',
      backgroundColor: palette.onPrimary,
    },
    '&[aria-disabled=true]': { opacity: 0.4, cursor: 'default' },
  },
} as const;

interface CheckBoxProps {
  label: string;
  checked: boolean | 'mixed';
  disabled?: boolean;
  onToggle: () => void;
}

function CheckBox({ label, checked, disabled = false, onToggle }: CheckBoxProps) {
  const toggle = () => {
    if (!disabled) onToggle();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== ' ') return;
    event.preventDefault();
    toggle();
  };
  return (
    <span
      role="checkbox"
      className={BOX_CLASS}
      aria-label={label}
      aria-checked={checked}
      aria-disabled={disabled || undefined}
      tabIndex={disabled ? -1 : 0}
      onClick={toggle}
      onKeyDown={onKeyDown}
    />
  );
}

export function RowCheckBox({ selection, id }: { selection: RowSelection; id: string }) {
  const checked = useSyncExternalStore(selection.subscribe, () => selection.has(id));
  return (
    <CheckBox label={SELECT_ROW_NAME} checked={checked} onToggle={() => selection.toggle(id)} />
  );
}

interface AllRowsCheckBoxProps {
  selection: RowSelection;
  ids: readonly string[];
}

export function AllRowsCheckBox({ selection, ids }: AllRowsCheckBoxProps) {
  useSyncExternalStore(selection.subscribe, selection.version);
  const ticked = ids.filter((id) => selection.has(id)).length;
  const all = ids.length > 0 && ticked === ids.length;
  return (
    <CheckBox
      label={SELECT_ALL_NAME}
      checked={all || (ticked > 0 ? 'mixed' : false)}
      disabled={ids.length === 0}
      onToggle={() => selection.setAll(ids, !all)}
    />
  );
}
