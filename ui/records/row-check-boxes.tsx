// The record list's check boxes: one per row and one in the header for every row shown. Plain
// inputs, light enough for a few hundred rows; each redraws only when its own answer changes.
import { useSyncExternalStore } from 'react';
import type { RowSelection } from '@/records/row-selection';

export const SELECT_ROW_NAME = 'select record';
export const SELECT_ALL_NAME = 'select all records shown';

const boxStyle = { margin: '0 4px 0 0', cursor: 'pointer' } as const;

export function RowCheckBox({ selection, id }: { selection: RowSelection; id: string }) {
  const checked = useSyncExternalStore(selection.subscribe, () => selection.has(id));
  return (
    <input
      type="checkbox"
      aria-label={SELECT_ROW_NAME}
      style={boxStyle}
      checked={checked}
      onChange={() => selection.toggle(id)}
    />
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
    <input
      type="checkbox"
      aria-label={SELECT_ALL_NAME}
      style={boxStyle}
      checked={all}
      disabled={ids.length === 0}
      ref={(box) => {
        if (box) box.indeterminate = ticked > 0 && !all;
      }}
      onChange={() => selection.setAll(ids, !all)}
    />
  );
}
