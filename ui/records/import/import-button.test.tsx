// IMPORT on the record list: the matching dialog, then the new records shown ticked for
// "PRINT SELECTED (n)". The host's dialog and the database are stand-ins here; the real ones are
// in tests/integration/record-import.test.ts.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor, within } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { instantUser } from '@/testing/instant-user';
import { xlsxFile } from '@/testing/xlsx-file';
import { renderWithProviders } from '@/testing/render-with-providers';
import { newComponent, newPage, type PrintComponent } from '@/designer/print-config';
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
}));
vi.mock('@/storage/chosen-files', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/storage/chosen-files')>()),
  chooseOpenFile: vi.fn(),
  readChosenBytes: vi.fn(),
}));
vi.mock('@/records/import/store-records', () => ({ storeImportedRecords: vi.fn() }));

const config = vi.mocked(await import('@/designer/print-config'));
const tables = vi.mocked(await import('@/records/record-tables'));
const files = vi.mocked(await import('@/storage/chosen-files'));
const store = vi.mocked(await import('@/records/import/store-records'));

const CONFIG_ID = 'Cfg00000000000000001';

/** IMPORT once the list has its components: until then it cannot be pressed. */
async function importButton(): Promise<HTMLElement> {
  const button = await screen.findByRole('button', { name: 'IMPORT' });
  await waitFor(() => expect((button as HTMLButtonElement).disabled).toBe(false));
  return button;
}
const comp = (cname: string, label: string): PrintComponent => ({
  ...newComponent(),
  cname,
  label,
});

const CSV =
  'Party Name;Notes;City\n' +
  '"0042 Traders";x;Pune\n' +
  'रमेश;;"Navi\nMumbai"\n' +
  'SELECT;;Delhi\n' +
  '4;;a\n5;;b\n6;;c\n';

beforeEach(() => {
  config.getPrintConfig.mockResolvedValue({ ...newPage(), id: CONFIG_ID, configName: 'Parcel' });
  config.getPrintComponents.mockResolvedValue([
    comp('Party Name', 'party_name'),
    comp('City', 'city'),
    comp('Phone', 'phone'),
  ]);
  tables.listRecords.mockResolvedValue([{ id: 'old', cid: 'c', updateOn: 0, party_name: 'Old' }]);
  files.chooseOpenFile.mockResolvedValue('/home/asha/parties 2024.csv');
  files.readChosenBytes.mockResolvedValue(new TextEncoder().encode(CSV));
  store.storeImportedRecords.mockImplementation(async (_id, _comps, records) =>
    records.map((record, i) => ({ id: `new${i}`, cid: 'c', updateOn: 0, ...record }) as RecordRow),
  );
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('IMPORT on the record list', () => {
  it('matches the columns, shows the first five rows and then the new records ticked', async () => {
    const user = instantUser();
    renderWithProviders(
      <Routes>
        <Route path="/prnt/:id/list" element={<RecordListScreen />} />
      </Routes>,
      { route: `/prnt/${CONFIG_ID}/list` },
    );
    await user.click(await importButton());

    const dialog = await screen.findByRole('dialog', { name: 'Import records' });
    expect(dialog.textContent).toContain(
      'parties 2024.csv - UTF-8, columns separated by semicolon - 6 rows',
    );
    expect(within(dialog).getByRole('combobox', { name: 'Party Name' }).textContent).toContain(
      'A (Party Name)',
    );
    expect(within(dialog).getByRole('combobox', { name: 'City' }).textContent).toContain(
      'C (City)',
    );
    expect(within(dialog).getByRole('combobox', { name: 'Phone' }).textContent).toContain(
      '(leave empty)',
    );
    const preview = within(dialog).getByRole('table', { name: 'first rows' });
    const previewRows = within(preview)
      .getAllByRole('row')
      .map((row) => row.textContent);
    expect(previewRows).toEqual([
      'PARTY NAMECITY',
      '0042 TradersPune',
      'रमेशNavi\nMumbai',
      'SELECTDelhi',
      '4a',
      '5b',
    ]);

    await user.click(within(dialog).getByRole('button', { name: 'IMPORT 6 ROWS' }));

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(store.storeImportedRecords.mock.calls[0][2][1]).toEqual({
      party_name: 'रमेश',
      city: 'Navi\nMumbai',
    });
    expect(screen.getByRole('status').textContent).toContain('6 records imported');
    expect(screen.getByRole('button', { name: 'PRINT SELECTED (6)' })).toHaveProperty(
      'disabled',
      false,
    );
    expect(screen.queryByText('Old')).toBeNull();
  });

  it('reads the sheet chosen in a workbook and matches its columns anew', async () => {
    files.chooseOpenFile.mockResolvedValue('C:\\Users\\asha\\parties.xlsx');
    files.readChosenBytes.mockResolvedValue(
      xlsxFile([
        { name: 'Notes', rows: [['Remark'], ['call first']] },
        {
          name: 'Parties 2024',
          rows: [
            ['Phone', 'City'],
            [9876543210, 'Pune'],
          ],
        },
      ]),
    );
    const user = instantUser();
    renderWithProviders(
      <Routes>
        <Route path="/prnt/:id/list" element={<RecordListScreen />} />
      </Routes>,
      { route: `/prnt/${CONFIG_ID}/list` },
    );
    await user.click(await importButton());
    const dialog = await screen.findByRole('dialog', { name: 'Import records' });
    expect(dialog.textContent).toContain('parties.xlsx - 1 row');
    expect(within(dialog).getByRole('combobox', { name: 'City' }).textContent).toContain(
      '(leave empty)',
    );

    await user.click(within(dialog).getByRole('combobox', { name: 'Sheet' }));
    await user.click(await screen.findByRole('option', { name: 'Parties 2024' }));

    await waitFor(() =>
      expect(
        within(screen.getByRole('dialog')).getByRole('combobox', { name: 'City' }).textContent,
      ).toContain('B (City)'),
    );
    const preview = within(screen.getByRole('dialog')).getByRole('table', { name: 'first rows' });
    expect(
      within(preview)
        .getAllByRole('row')
        .map((row) => row.textContent),
    ).toEqual(['CITYPHONE', 'Pune9876543210']);
  });
});
