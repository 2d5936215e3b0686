import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { deferred } from '@/testing/deferred';
import { newComponent, newPage, type PrintComponent } from '@/designer/print-config';
import { NO_RECORDS_TEXT } from '@/components/data-grid';
import { RecordListScreen } from '@/records/record-list-screen';
import type { RecordRow } from '@/records/record-tables';

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  getPrintConfig: vi.fn(),
  getPrintComponents: vi.fn(),
}));
vi.mock('@/records/record-tables', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/record-tables')>()),
  listRecords: vi.fn(),
  searchRecords: vi.fn(),
}));

const config = vi.mocked(await import('@/designer/print-config'));
const tables = vi.mocked(await import('@/records/record-tables'));

const CONFIG_ID = 'Cfg00000000000000001';
const LABELS = ['party_name', 'city', 'amount'];
const comp = (cname: string, label: string, w: number): PrintComponent => ({
  ...newComponent(),
  cname,
  label,
  w,
});
const row = (id: string, party_name: string | null, city?: string): RecordRow => ({
  id,
  cid: 'c',
  updateOn: 0,
  party_name,
  city: city ?? null,
});

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function openList() {
  return renderWithProviders(
    <Routes>
      <Route path="/prnt/:id/list" element={<RecordListScreen />} />
      <Route path="*" element={<Where />} />
    </Routes>,
    { route: `/prnt/${CONFIG_ID}/list` },
  );
}

const bodyRows = () => screen.getAllByRole('row').slice(1);
const cellTexts = (column: number) =>
  bodyRows().map((r) => within(r).getAllByRole('cell')[column].textContent);

beforeEach(() => {
  config.getPrintConfig.mockResolvedValue({
    ...newPage(),
    id: CONFIG_ID,
    configName: 'Tax Invoice',
  });
  config.getPrintComponents.mockResolvedValue([
    comp('Party Name', 'party_name', 140),
    comp('City', 'city', 90),
    comp('Amount', 'amount', 80),
  ]);
  tables.listRecords.mockResolvedValue([row('r1', 'Ravi', 'Pune'), row('r2', 'Asha')]);
  tables.searchRecords.mockResolvedValue([]);
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('record list', () => {
  it('shows the title, "#", the component names in capitals at their widths, "VIEW", and the rows', async () => {
    openList();
    expect(await screen.findByText('Tax Invoice')).toBeTruthy();
    const headers = screen.getAllByRole('columnheader');
    expect(headers.map((h) => h.textContent)).toEqual([
      '#',
      'PARTY NAME',
      'CITY',
      'AMOUNT',
      'VIEW',
    ]);
    expect(getComputedStyle(headers[1]).width).toBe('140px');
    expect(cellTexts(0)).toEqual(['1', '2']);
    expect(cellTexts(1)).toEqual(['Ravi', 'Asha']);
    expect(cellTexts(2)).toEqual(['Pune', '']);
    expect(screen.getByRole('combobox', { name: 'Search Type' }).textContent).toBe('PARTY NAME');
  });

  it('searches on every change with the chosen type, and shows the latest search even when an earlier one answers last', async () => {
    const user = instantUser();
    const forR = deferred<RecordRow[]>();
    const forRa = deferred<RecordRow[]>();
    tables.searchRecords.mockReturnValueOnce(forR.promise).mockReturnValueOnce(forRa.promise);
    openList();
    await user.type(await screen.findByLabelText('Search'), 'Ra');

    expect(tables.searchRecords.mock.calls).toEqual([
      [CONFIG_ID, 'party_name', 'R', LABELS],
      [CONFIG_ID, 'party_name', 'Ra', LABELS],
    ]);
    await act(async () => forRa.resolve([row('r1', 'Ravi')]));
    await act(async () => forR.resolve([row('r1', 'Ravi'), row('r3', 'Rohan')]));
    expect(cellTexts(1)).toEqual(['Ravi']);
  });

  it('searches with the empty text when the field is emptied, and by the newly chosen type only at the next change', async () => {
    const user = instantUser();
    openList();
    const search = await screen.findByLabelText('Search');
    await user.type(search, 'x');
    await user.clear(search);
    expect(tables.searchRecords).toHaveBeenLastCalledWith(CONFIG_ID, 'party_name', '', LABELS);

    await user.click(screen.getByRole('combobox', { name: 'Search Type' }));
    await user.click(screen.getByRole('option', { name: 'CITY' }));
    expect(tables.searchRecords).toHaveBeenCalledTimes(2);
    await user.type(search, 'P');
    expect(tables.searchRecords).toHaveBeenLastCalledWith(CONFIG_ID, 'city', 'P', LABELS);
  });

  it('keeps the rows when a search fails', async () => {
    const user = instantUser();
    tables.searchRecords.mockRejectedValue(new Error('no such column: amount'));
    openList();
    await user.type(await screen.findByLabelText('Search'), 'z');
    await waitFor(() => expect(tables.searchRecords).toHaveBeenCalled());
    expect(cellTexts(1)).toEqual(['Ravi', 'Asha']);
  });

  it('shows the loaded rows when typing began before the list had answered', async () => {
    const user = instantUser();
    const listed = deferred<RecordRow[]>();
    tables.listRecords.mockReturnValue(listed.promise);
    openList();
    await user.type(screen.getByLabelText('Search'), 'R');
    await act(async () => listed.resolve([row('r1', 'Ravi')]));
    expect(await screen.findByText('Ravi')).toBeTruthy();
  });

  it('shows the title and search types but no rows while the configuration has no record table', async () => {
    tables.listRecords.mockRejectedValue(new Error('no such table: tbl_x'));
    openList();
    expect(await screen.findByText('Tax Invoice')).toBeTruthy();
    expect(screen.getByText(NO_RECORDS_TEXT)).toBeTruthy();
    expect(screen.getByRole('combobox', { name: 'Search Type' }).textContent).toBe('PARTY NAME');
    expect(screen.getByRole('link', { name: 'CREATE' }).getAttribute('href')).toBe(
      `/prnt/${CONFIG_ID}/n/save`,
    );
  });

  it('offers CREATE for an empty list, not for a search that matches nothing', async () => {
    const user = instantUser();
    tables.listRecords.mockResolvedValue([]);
    openList();
    expect(await screen.findByRole('link', { name: 'CREATE' })).toBeTruthy();

    await user.type(screen.getByLabelText('Search'), 'Zaid');
    await waitFor(() => expect(tables.searchRecords).toHaveBeenCalledTimes(4));
    expect(screen.getByText(NO_RECORDS_TEXT)).toBeTruthy();
    expect(screen.queryByRole('link', { name: 'CREATE' })).toBeNull();
  });

  it('opens the record screen of a row from its VIEW button', async () => {
    const user = instantUser();
    openList();
    await screen.findByText('Asha');
    await user.click(within(bodyRows()[1]).getByRole('button', { name: 'view record' }));
    expect(screen.getByTestId('where').textContent).toBe(`/prnt/${CONFIG_ID}/r2/save`);
  });
});
