import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { renderWithProviders } from '@/testing/render-with-providers';
import { newPage } from '@/designer/print-config';
import { DashboardScreen, NO_DESIGNS_TEXT } from '@/records/dashboard-screen';

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  listPrintConfigs: vi.fn(),
}));
vi.mock('@/records/count-all-records', () => ({
  countAllRecords: vi.fn(),
  existingTables: vi.fn(async () => new Set<string>()),
}));

const config = vi.mocked(await import('@/designer/print-config'));
const { countAllRecords } = vi.mocked(await import('@/records/count-all-records'));

const SIGNED_IN = { softuser: { user: { id: 'U1', companyId: 'Co1' } } };

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function openDashboard(preloadedState: object = SIGNED_IN) {
  return renderWithProviders(
    <Routes>
      <Route path="/app/0/home" element={<DashboardScreen />} />
      <Route path="*" element={<Where />} />
    </Routes>,
    { route: '/app/0/home', preloadedState },
  );
}

const cards = () => screen.getAllByTestId('config-card');

beforeEach(() => {
  config.listPrintConfigs.mockResolvedValue([
    { ...newPage(), id: 'CfgA', configName: 'tax invoice' },
    { ...newPage(), id: 'CfgB', configName: 'Delivery Note' },
  ]);
  countAllRecords.mockImplementation(async (ids) => ids.map(() => 0));
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('dashboard', () => {
  it('sends a user without an id to sign-in', async () => {
    openDashboard({ softuser: { user: { id: '' } } });
    expect((await screen.findByTestId('where')).textContent).toBe('/usr/0/signin');
    expect(config.listPrintConfigs).not.toHaveBeenCalled();
  });

  it('shows a card per configuration at once, then all counts together once they are known', async () => {
    let answer!: (counts: number[]) => void;
    countAllRecords.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    openDashboard();

    await waitFor(() => expect(cards()).toHaveLength(2));
    expect(within(cards()[0]).getByText('TAX INVOICE')).toBeTruthy();
    expect(within(cards()[1]).getByText('DELIVERY NOTE')).toBeTruthy();
    expect(within(cards()[0]).getByRole('heading').textContent).toBe('');
    expect(countAllRecords).toHaveBeenCalledWith(['CfgA', 'CfgB'], expect.any(Promise));
    await act(async () => answer([12, 0]));

    expect(within(cards()[0]).getByRole('heading').textContent).toBe('12');
    expect(within(cards()[1]).getByRole('heading').textContent).toBe('0');
  });

  it('leads to a new record, the record list, the company page and the configuration list', async () => {
    openDashboard();
    await waitFor(() => expect(cards()).toHaveLength(2));
    const second = within(cards()[1]);
    expect(second.getByRole('link', { name: 'CREATE' }).getAttribute('href')).toBe(
      '/prnt/CfgB/n/save',
    );
    expect(second.getByRole('link', { name: 'VIEW' }).getAttribute('href')).toBe('/prnt/CfgB/list');
    expect(screen.getByRole('link', { name: 'USER' }).getAttribute('href')).toBe('/usr/0/company');
    expect(screen.getByRole('link', { name: 'CONFIGURE' }).getAttribute('href')).toBe('/conf/list');
  });

  it('tells a company without designs how to make the first one, once the listing has answered', async () => {
    let answer!: (list: []) => void;
    config.listPrintConfigs.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    openDashboard();
    expect(screen.getByText('DASHBOARD')).toBeTruthy();
    expect(screen.queryByText(NO_DESIGNS_TEXT)).toBeNull();

    await act(async () => answer([]));
    expect(
      await screen.findByText(
        'No designs yet. Press CONFIGURE, then NEW, to design your first form.',
      ),
    ).toBeTruthy();
    expect(screen.queryAllByTestId('config-card')).toEqual([]);
    expect(screen.getByRole('link', { name: 'CONFIGURE' })).toBeTruthy();
  });

  it('shows the header and the links, without cards or the hint, when the listing fails', async () => {
    config.listPrintConfigs.mockRejectedValue(new Error('no such table: PRINT_CONFIG'));
    openDashboard();
    expect(screen.getByText('DASHBOARD')).toBeTruthy();
    await waitFor(() => expect(config.listPrintConfigs).toHaveBeenCalled());
    await act(async () => undefined);
    expect(screen.queryAllByTestId('config-card')).toEqual([]);
    expect(screen.queryByText(NO_DESIGNS_TEXT)).toBeNull();
    expect(screen.getByRole('link', { name: 'CONFIGURE' })).toBeTruthy();
  });
});
