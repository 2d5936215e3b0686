import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import {
  AllRowsCheckBox,
  RowCheckBox,
  SELECT_ALL_NAME,
  SELECT_ROW_NAME,
} from '@/records/row-check-boxes';
import { createRowSelection } from '@/records/row-selection';

afterEach(cleanup);

function drawList(ids: string[]) {
  const selection = createRowSelection();
  render(
    <div>
      <AllRowsCheckBox selection={selection} ids={ids} />
      {ids.map((id) => (
        <RowCheckBox key={id} selection={selection} id={id} />
      ))}
    </div>,
  );
  return selection;
}

const states = () => [
  screen.getByRole('checkbox', { name: SELECT_ALL_NAME }).getAttribute('aria-checked'),
  ...screen
    .queryAllByRole('checkbox', { name: SELECT_ROW_NAME })
    .map((box) => box.getAttribute('aria-checked')),
];

describe('record list check boxes', () => {
  it('tick by click and by the space bar, and the header follows: none, some, all', async () => {
    const user = instantUser();
    const selection = drawList(['R1', 'R2', 'R3']);
    const rows = screen.getAllByRole('checkbox', { name: SELECT_ROW_NAME });

    await user.click(rows[1]);
    expect(states()).toEqual(['mixed', 'false', 'true', 'false']);

    rows[0].focus();
    await user.keyboard(' ');
    await user.click(rows[2]);
    expect(states()).toEqual(['true', 'true', 'true', 'true']);

    rows[0].focus();
    await user.keyboard(' ');
    expect(states()).toEqual(['mixed', 'false', 'true', 'true']);
    expect(['R1', 'R2', 'R3'].map((id) => selection.has(id))).toEqual([false, true, true]);

    await user.click(screen.getByRole('checkbox', { name: SELECT_ALL_NAME }));
    expect(states()).toEqual(['true', 'true', 'true', 'true']);
    await user.click(screen.getByRole('checkbox', { name: SELECT_ALL_NAME }));
    expect(states()).toEqual(['false', 'false', 'false', 'false']);
  });

  it('offers no header tick without rows: neither a click nor a key changes anything', async () => {
    const user = instantUser();
    const selection = drawList([]);
    const all = screen.getByRole('checkbox', { name: SELECT_ALL_NAME });
    expect(all.getAttribute('aria-disabled')).toBe('true');
    expect(all.tabIndex).toBe(-1);
    await user.click(all);
    all.focus();
    await user.keyboard(' ');
    expect(states()).toEqual(['false']);
    expect(selection.version()).toBe(0);
  });
});
