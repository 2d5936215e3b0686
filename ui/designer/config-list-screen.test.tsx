import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { Route, Routes, useParams } from 'react-router-dom';
import { renderWithProviders } from '@/testing/render-with-providers';
import { bodyRowTexts, headerTexts } from '@/testing/grid-texts';
import { ConfigListScreen } from '@/designer/config-list-screen';
import { NO_RECORDS_TEXT } from '@/components/data-grid';
import { newPage } from '@/designer/print-config';

const listPrintConfigs = vi.hoisted(() => vi.fn());

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  listPrintConfigs,
}));

afterEach(cleanup);

function DesignerProbe() {
  return <p>designer for {useParams().id}</p>;
}

function openList() {
  return renderWithProviders(
    <Routes>
      <Route path="/conf/list" element={<ConfigListScreen />} />
      <Route path="/conf/:id/save" element={<DesignerProbe />} />
    </Routes>,
    { route: '/conf/list' },
  );
}

describe('ConfigListScreen', () => {
  it.each([
    ['there are none', () => Promise.resolve([])],
    ['the load fails', () => Promise.reject(new Error('no such table: PRINT_CONFIG'))],
  ])('shows only the empty text when %s', async (_case, answer) => {
    listPrintConfigs.mockImplementation(answer);
    openList();
    expect(await screen.findByText(NO_RECORDS_TEXT)).toBeTruthy();
    expect(screen.queryByRole('columnheader')).toBeNull();
  });

  it('lists the configurations in the order given, counted from 1, and opens the designer', async () => {
    listPrintConfigs.mockResolvedValue([
      {
        ...newPage(),
        id: 'Z'.repeat(20),
        configType: 'Bill',
        configName: 'Invoice',
        w: 210,
        h: 290,
      },
      { ...newPage(), id: 'A'.repeat(20), configType: '', configName: '', w: 100, h: null },
    ]);
    openList();
    await screen.findByText('Invoice');
    expect(headerTexts()).toEqual([
      '#',
      'CONFIG TYPE',
      'CONFIG NAME',
      'WIDTH',
      'HEIGHT',
      'VIEW',
      'EXPORT',
    ]);
    expect(bodyRowTexts()).toEqual([
      ['1', 'Bill', 'Invoice', '210', '290', '', ''],
      ['2', '', '', '100', '', '', ''],
    ]);
    const rows = screen.getAllByRole('row').slice(1);
    fireEvent.click(rows[0]);
    expect(screen.getByText('Invoice')).toBeTruthy();
    fireEvent.click(within(rows[1]).getByRole('button', { name: 'VIEW' }));
    expect(screen.getByText(`designer for ${'A'.repeat(20)}`)).toBeTruthy();
  });

  it('leads to the designer for a new page', async () => {
    listPrintConfigs.mockResolvedValue([]);
    openList();
    fireEvent.click(screen.getByRole('link', { name: 'NEW' }));
    expect(screen.getByText('designer for n')).toBeTruthy();
  });
});
