import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { deferred } from '@/testing/deferred';
import { installFakeHost } from '@/testing/fake-host';
import { newComponent, newPage, type PrintComponent } from '@/designer/print-config';
import { RecordScreen } from '@/records/record-screen';
import { CONFIG_NOT_FOUND } from '@/records/load-configuration';
import { FIELDS_EMPTY, NO_FIELDS, NOT_SAVED, SAVED, SAVING } from '@/records/use-record-entry';

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  getPrintConfig: vi.fn(),
  getPrintComponents: vi.fn(),
}));
vi.mock('@/records/record-tables', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/record-tables')>()),
  getRecord: vi.fn(),
  saveRecord: vi.fn(),
}));

vi.mock('@/records/printer-settings', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@/records/printer-settings')>();
  return {
    ...actual,
    readPrinterSettings: vi.fn(async () => ({ ...actual.DEFAULT_PRINTER_SETTINGS })),
  };
});

const config = vi.mocked(await import('@/designer/print-config'));
const tables = vi.mocked(await import('@/records/record-tables'));

const CONFIG_ID = 'Cfg00000000000000001';
const comp = (cname: string, label: string, x = 0): PrintComponent => ({
  ...newComponent(),
  cname,
  label,
  x,
});
const PARTY = comp('Party Name', 'party_name', 10);
const AMOUNT = comp('Amount', 'amount', 200);

function openScreen(recordId = 'n', configId = CONFIG_ID) {
  return renderWithProviders(<RecordScreen />, {
    route: `/prnt/${configId}/${recordId}/save`,
    path: '/prnt/:c/:id/save',
  });
}

const saveButton = () => screen.getByRole('button', { name: 'SAVE' });
const statusLine = () => screen.getByRole('status');
const statusLineText = () => screen.queryByRole('status')?.textContent ?? '';
const previewTexts = () =>
  within(screen.getByTestId('page-box'))
    .getAllByTestId('page-text')
    .map((p) => p.textContent);

/** Opens a new record, fills both fields and presses SAVE. */
async function fillAndSave(
  user: ReturnType<typeof userEvent.setup>,
  party: string,
  amount: string,
) {
  openScreen();
  await user.type(await screen.findByLabelText('Party Name'), party);
  await user.type(screen.getByLabelText('Amount'), amount);
  await user.click(saveButton());
}

beforeEach(() => {
  config.getPrintConfig.mockResolvedValue({
    ...newPage(),
    id: CONFIG_ID,
    configName: 'Tax Invoice',
    w: 100,
    h: 50,
  });
  config.getPrintComponents.mockResolvedValue([PARTY, AMOUNT]);
  tables.getRecord.mockResolvedValue(undefined);
  tables.saveRecord.mockResolvedValue(1);
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('record entry', () => {
  it('opens a new record with the title, one empty field per component and the page box in mm', async () => {
    openScreen();
    expect(await screen.findByText('Tax Invoice')).toBeTruthy();
    expect((screen.getByLabelText('Party Name') as HTMLInputElement).value).toBe('');
    expect((screen.getByLabelText('Amount') as HTMLInputElement).value).toBe('');
    const box = screen.getByTestId('page-box');
    expect([box.style.width, box.style.height]).toEqual(['100mm', '50mm']);
    expect(tables.getRecord).not.toHaveBeenCalled();
  });

  it('draws every keystroke in the preview at once', async () => {
    const user = instantUser();
    openScreen();
    await user.type(await screen.findByLabelText('Party Name'), 'Ravi');
    expect(previewTexts()).toEqual(['Ravi', '']);
  });

  it('refuses to save while a field is empty, in red, and lets SAVE be pressed again', async () => {
    const user = instantUser();
    openScreen();
    await user.type(await screen.findByLabelText('Party Name'), 'Ravi');
    await user.click(saveButton());

    expect(statusLine().textContent).toBe(FIELDS_EMPTY);
    expect(getComputedStyle(statusLine()).color).toBe('rgb(211, 47, 47)');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);
    expect(tables.saveRecord).not.toHaveBeenCalled();
  });

  it('counts a field typed into and emptied again as filled', async () => {
    const user = instantUser();
    openScreen();
    const party = await screen.findByLabelText('Party Name');
    await user.type(party, 'x');
    await user.clear(party);
    await user.type(screen.getByLabelText('Amount'), '5');
    await user.click(saveButton());
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect(tables.saveRecord.mock.calls[0][2]).toEqual({ party_name: '', amount: '5' });
  });

  it('saves a new record once: waiting message, then success in the primary colour, SAVE staying disabled', async () => {
    const user = instantUser();
    const answer = deferred<number>();
    tables.saveRecord.mockReturnValue(answer.promise);
    await fillAndSave(user, 'Ravi', '1200');

    expect(statusLine().textContent).toBe(SAVING);
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    answer.resolve(1);
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect(getComputedStyle(statusLine()).color).toBe('rgb(0, 101, 101)');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    expect(tables.saveRecord).toHaveBeenCalledWith(
      CONFIG_ID,
      [PARTY, AMOUNT].map((c) => expect.objectContaining(c)),
      {
        party_name: 'Ravi',
        amount: '1200',
      },
      // A new record: no stored version was loaded.
      undefined,
    );
    expect((screen.getByRole('button', { name: 'PRINT' }) as HTMLButtonElement).disabled).toBe(
      false,
    );
  });

  it('shows the database message in red when the save fails, keeps the values and enables SAVE again', async () => {
    const user = instantUser();
    tables.saveRecord.mockRejectedValueOnce(new Error('database is locked'));
    await fillAndSave(user, 'Ravi', '7');

    await waitFor(() => expect(statusLine().textContent).toBe('database is locked'));
    expect(getComputedStyle(statusLine()).color).toBe('rgb(211, 47, 47)');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);
    expect((screen.getByLabelText('Party Name') as HTMLInputElement).value).toBe('Ravi');

    await user.click(saveButton());
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
  });

  it('ignores a second press while the save runs', async () => {
    const user = instantUser();
    const answer = deferred<number>();
    tables.saveRecord.mockReturnValue(answer.promise);
    openScreen();
    await user.type(await screen.findByLabelText('Party Name'), 'a');
    await user.type(screen.getByLabelText('Amount'), 'b');
    const button = saveButton();
    button.click();
    button.click();
    answer.resolve(1);
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect(tables.saveRecord).toHaveBeenCalledTimes(1);
  });

  it('reopens a saved record with its values in fields and preview, and saves it under its id', async () => {
    const user = instantUser();
    const twin = comp('PARTY name', 'party_name', 300);
    config.getPrintComponents.mockResolvedValue([PARTY, AMOUNT, twin]);
    tables.getRecord.mockResolvedValue({
      id: 'Rec00000000000000001',
      cid: 'c',
      updateOn: 0,
      party_name: 'Ravi',
      amount: 1200,
    });
    openScreen('Rec00000000000000001');

    expect(await screen.findByDisplayValue('1200')).toBeTruthy();
    expect(previewTexts()).toEqual(['Ravi', '1200', 'Ravi']);
    expect(tables.getRecord).toHaveBeenCalledWith(CONFIG_ID, 'Rec00000000000000001');

    await user.click(saveButton());
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect(tables.saveRecord.mock.calls[0][2]).toEqual({
      party_name: 'Ravi',
      amount: '1200',
      id: 'Rec00000000000000001',
    });
  });

  it('opens a record id that names nothing with empty fields', async () => {
    tables.getRecord.mockRejectedValue(new Error('no such table: tbl_x'));
    openScreen('Rec00000000000000001');
    expect(await screen.findByText('Tax Invoice')).toBeTruthy();
    expect((screen.getByLabelText('Party Name') as HTMLInputElement).value).toBe('');
  });

  it('says a design without fields has none, offers no SAVE and stores nothing', async () => {
    config.getPrintComponents.mockResolvedValue([]);
    openScreen();
    expect(await screen.findByText(NO_FIELDS)).toBeTruthy();
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    saveButton().click();
    expect(statusLineText()).toBe('');
    expect(tables.saveRecord).not.toHaveBeenCalled();
  });

  it('answers a save that wrote no row in red and lets SAVE be pressed again', async () => {
    const user = instantUser();
    tables.saveRecord.mockResolvedValueOnce(0);
    await fillAndSave(user, 'Ravi', '7');
    await waitFor(() => expect(statusLine().textContent).toBe(NOT_SAVED));
    expect(getComputedStyle(statusLine()).color).toBe('rgb(211, 47, 47)');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('editing after a save', () => {
  const MINTED = 'Min7ed00000000000001';

  beforeEach(() => {
    // Like the real save, a record without an id gets a fresh one minted onto it.
    let minted = 0;
    tables.saveRecord.mockImplementation(async (_config, _comps, record) => {
      minted += 1;
      record.id ??= `Min7ed${String(minted).padStart(14, '0')}`;
      return 1;
    });
  });

  it('clears the message, offers SAVE again and updates the record the first save made', async () => {
    const user = instantUser();
    await fillAndSave(user, 'Ravi', '1200');
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));

    await user.type(screen.getByLabelText('Amount'), '0');
    expect(previewTexts()).toEqual(['Ravi', '12000']);
    expect(statusLineText()).toBe('');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);

    await user.click(saveButton());
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    expect(tables.saveRecord.mock.calls.map((call) => call[2])).toEqual([
      { party_name: 'Ravi', amount: '1200', id: MINTED },
      { party_name: 'Ravi', amount: '12000', id: MINTED },
    ]);
  });

  it('does not claim success for values typed while the save ran', async () => {
    const user = instantUser();
    const answer = deferred<number>();
    tables.saveRecord.mockReturnValueOnce(answer.promise);
    await fillAndSave(user, 'Ravi', '5');
    await user.type(screen.getByLabelText('Amount'), '0');
    answer.resolve(1);

    await waitFor(() => expect((saveButton() as HTMLButtonElement).disabled).toBe(false));
    expect(statusLineText()).toBe('');
    await user.click(saveButton());
    await waitFor(() => expect(statusLine().textContent).toBe(SAVED));
    expect(tables.saveRecord.mock.calls[1][2]).toMatchObject({ amount: '50' });
  });
});

describe('printing', () => {
  it('prints a copy of the page box at the page size and takes its frame along when the screen closes', async () => {
    const host = installFakeHost();
    const user = instantUser();
    const { unmount } = openScreen();
    await user.type(await screen.findByLabelText('Party Name'), 'Ravi');
    await user.click(screen.getByRole('button', { name: 'PRINT' }));

    const frame = document.querySelector('iframe[data-print-frame]') as HTMLIFrameElement;
    expect(frame.contentDocument!.body.textContent).toBe('Ravi');
    expect(host.calls).toContainEqual({
      operation: 'plugin:print|set_paper_size',
      args: { widthMm: 100, heightMm: 50 },
    });
    expect(statusLineText()).toBe('');

    unmount();
    host.uninstall();
    expect(document.querySelectorAll('[data-print-frame]')).toHaveLength(0);
  });
});

describe('a configuration id that names nothing', () => {
  it('shows one clear line when no configuration has the id', async () => {
    config.getPrintConfig.mockResolvedValue(undefined);
    openScreen();
    expect((await screen.findByRole('alert')).textContent).toBe(CONFIG_NOT_FOUND);
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it.each(['x;DROP TABLE PRINT_CONFIG', 'a-b', 'tbl_1'])(
    'refuses %j without reading anything',
    async (bad) => {
      openScreen('n', encodeURIComponent(bad));
      expect((await screen.findByRole('alert')).textContent).toBe(CONFIG_NOT_FOUND);
      expect(config.getPrintConfig).not.toHaveBeenCalled();
      expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    },
  );
});
