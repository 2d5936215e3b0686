import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, screen, within } from '@testing-library/react';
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

describe('DataGrid of a long list', () => {
  const ROW = 33;
  const many = (count: number): Item[] =>
    Array.from({ length: count }, (_, i) => ({ id: `R${i + 1}`, name: `Party ${i + 1}` }));
  const drawnPositions = () =>
    screen
      .getAllByRole('row')
      .slice(1)
      .map((r) => Number(within(r).getAllByRole('cell')[0].textContent));
  const scrollTo = (top: number) => {
    const box = screen.getByRole('table').parentElement!;
    Object.defineProperty(box, 'scrollTop', { value: top, configurable: true });
    fireEvent.scroll(box);
  };
  const range = (from: number, to: number) =>
    Array.from({ length: to - from + 1 }, (_, i) => from + i);

  it('lists every row but draws those in view and ten beyond, keeping the others’ height', () => {
    // The test page's view is the window's 768 px: 24 rows, and 10 beyond.
    renderWithProviders(<DataGrid columns={columns} rows={many(300)} />);
    expect(screen.getByRole('table').getAttribute('aria-rowcount')).toBe('301');
    expect(drawnPositions()).toEqual(range(1, 34));
    expect(screen.getAllByRole('row')[34].getAttribute('aria-rowindex')).toBe('35');

    scrollTo(100 * ROW);
    expect(drawnPositions()).toEqual(range(91, 134));
    const body = screen.getAllByRole('rowgroup')[1];
    const heights = [...body.children]
      .filter((child) => child.getAttribute('role') !== 'row')
      .map((spacer) => (spacer as HTMLElement).style.height);
    expect(heights).toEqual([`${90 * ROW}px`, `${(300 - 134) * ROW}px`]);
  });

  it('shows the end of a list that got shorter while scrolled past its new end', () => {
    const { rerender } = renderWithProviders(<DataGrid columns={columns} rows={many(300)} />);
    scrollTo(250 * ROW);
    rerender(<DataGrid columns={columns} rows={many(40)} />);
    expect(drawnPositions()).toEqual(range(7, 40));
    rerender(<DataGrid columns={columns} rows={many(5)} />);
    expect(drawnPositions()).toEqual(range(1, 5));
  });
});
