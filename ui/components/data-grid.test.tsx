import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, screen, within } from '@testing-library/react';
import { renderWithProviders } from '@/testing/render-with-providers';
import { bodyRowTexts, headerTexts } from '@/testing/grid-texts';
import { DataGrid, NO_RECORDS_TEXT, type DataGridColumn } from '@/components/data-grid';

afterEach(cleanup);

interface Item {
  id: string;
  name: string | null;
  size?: number;
}

const columns: DataGridColumn<Item>[] = [
  { header: '#', width: '50px', center: true, cell: (_row, index) => index + 1 },
  { header: 'NAME', grow: 1, field: 'name' },
  { header: 'SIZE', width: '100px', field: 'size' },
  {
    header: 'ACT',
    width: '60px',
    center: true,
    cell: (row) => <button type="button">open {row.id}</button>,
  },
];

describe('DataGrid', () => {
  it('shows only the empty text, without a header row, when there are no rows', () => {
    renderWithProviders(<DataGrid columns={columns} rows={[]} />);
    expect(screen.getByText(NO_RECORDS_TEXT)).toBeTruthy();
    expect(screen.queryByRole('columnheader')).toBeNull();
    expect(screen.queryByText('NAME')).toBeNull();
  });

  it('draws the headers and one row per item in the given order with field values and custom cells', () => {
    const rows: Item[] = [
      { id: 'b', name: 'Second', size: 3 },
      { id: 'a', name: null },
      { id: 'c', name: 'Third', size: 0 },
    ];
    renderWithProviders(<DataGrid columns={columns} rows={rows} />);
    expect(headerTexts()).toEqual(['#', 'NAME', 'SIZE', 'ACT']);
    expect(bodyRowTexts()).toEqual([
      ['1', 'Second', '3', 'open b'],
      ['2', '', '', 'open a'],
      ['3', 'Third', '0', 'open c'],
    ]);
    expect(screen.queryByText(NO_RECORDS_TEXT)).toBeNull();
  });

  it('draws only the added rows when more rows of the same list arrive with the same columns', () => {
    const drawn: string[] = [];
    const counted: DataGridColumn<Item>[] = [
      ...columns,
      { header: 'SEEN', width: '10px', cell: (row) => (drawn.push(row.id), null) },
    ];
    const rows: Item[] = [
      { id: 'a', name: 'A' },
      { id: 'b', name: 'B' },
      { id: 'c', name: 'C' },
    ];
    const { rerender } = renderWithProviders(
      <DataGrid columns={counted} rows={rows.slice(0, 2)} />,
    );
    rerender(<DataGrid columns={counted} rows={rows} />);
    expect(drawn).toEqual(['a', 'b', 'c']);
    expect(
      screen
        .getAllByRole('row')
        .slice(1)
        .map((r) => within(r).getAllByRole('cell')[1].textContent),
    ).toEqual(['A', 'B', 'C']);
  });

  it('gives fixed columns exactly their width and growing columns a 100 px minimum', () => {
    renderWithProviders(<DataGrid columns={columns} rows={[{ id: 'a', name: 'x' }]} />);
    const [hash, name] = screen.getAllByRole('columnheader');
    expect(getComputedStyle(hash).minWidth).toBe('50px');
    expect(getComputedStyle(hash).maxWidth).toBe('50px');
    expect(getComputedStyle(name).minWidth).toBe('100px');
  });
});
