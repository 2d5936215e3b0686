import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, within } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { installFakeHost, type FakeHandler, type FakeHost } from '@/testing/fake-host';
import { runDailyBackup } from '@/storage/company-backups';
import {
  BACK_UP_NOW,
  CompanyDataCard,
  NO_BACKUPS_YET,
  otherCompanyQuestion,
  RESTORE,
  RESTORE_ANYWAY,
  RESTORE_CONFIRM,
  restoreQuestion,
  SHARED_RESTORE_NOTE,
} from '@/accounts/company-data-card';

vi.mock('@/accounts/reload-window', () => ({ reloadWindow: vi.fn() }));
const { reloadWindow } = vi.mocked(await import('@/accounts/reload-window'));

const DB = 'sqlite:TessalyDemoCompany01.db';
const LISTED = [
  {
    fileName: 'TessalyDemoCompany01.2026-12-16.db',
    kind: 'daily',
    date: '2026-12-16',
    size: 2_400_000,
  },
  {
    fileName: 'TessalyDemoCompany01.2026-12-15-101500.before-restore.db',
    kind: 'before-restore',
    date: '2026-12-15 10:15:00',
    size: 812,
  },
];

let host: FakeHost;
function answering(answers: Record<string, unknown>): FakeHandler {
  return (operation) => {
    const answer = answers[operation];
    if (answer instanceof Error) throw answer;
    return answer ?? null;
  };
}
const callsOf = (operation: string) => host.calls.filter((call) => call.operation === operation);

beforeEach(async () => {
  localStorage.clear();
  vi.clearAllMocks();
  host = installFakeHost(answering({ 'plugin:company_files|list_backups': LISTED }));
  await runDailyBackup(); // a success: no failure kept from an earlier test
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

describe('Data card', () => {
  it('lists the automatic backups with their dates and sizes', async () => {
    renderWithProviders(<CompanyDataCard canRestore />);
    const list = await screen.findByRole('list', { name: 'Automatic backups' });
    expect(
      within(list)
        .getAllByRole('listitem')
        .map((item) => item.textContent),
    ).toEqual(['2026-12-162.3 MB', '2026-12-15 10:15:00 (before a restore)812 bytes']);
    expect(callsOf('plugin:company_files|list_backups')[0].args).toEqual({ db: DB });
  });

  it('shows a failed automatic backup in one line and no list when there is none', async () => {
    host.answer(
      answering({
        'plugin:company_files|daily_backup': new Error('disk full'),
        'plugin:company_files|list_backups': [],
      }),
    );
    await runDailyBackup();
    renderWithProviders(<CompanyDataCard canRestore />);
    expect((await screen.findByRole('alert')).textContent).toContain(
      'The automatic backup of today failed: disk full',
    );
    expect(screen.getByText(NO_BACKUPS_YET)).toBeTruthy();
  });

  it('backs up to the file chosen in the save dialog, and nothing when it is cancelled', async () => {
    const user = instantUser();
    renderWithProviders(<CompanyDataCard canRestore />);
    await user.click(screen.getByRole('button', { name: BACK_UP_NOW }));
    expect(callsOf('plugin:company_files|backup')).toHaveLength(0);

    host.answer(
      answering({
        'plugin:dialog|save': '/media/usb/Demo 2026.db',
        'plugin:company_files|backup': { size: 4096 },
      }),
    );
    await user.click(screen.getByRole('button', { name: BACK_UP_NOW }));
    expect(await screen.findByText('Backed up to /media/usb/Demo 2026.db (4.0 KB).')).toBeTruthy();
    expect(callsOf('plugin:company_files|backup')[0].args).toEqual({
      db: DB,
      path: '/media/usb/Demo 2026.db',
    });
    expect(callsOf('plugin:dialog|save')[1].args).toMatchObject({
      filters: [{ name: 'Backups', extensions: ['db'] }],
    });
  });

  const inspected = (companies: string[], namedCompany: string | null = null) => ({
    fileName: 'old.db',
    date: '2026-12-01',
    size: 9000,
    namedCompany,
    recordCompanies: companies,
  });
  const restoring = (inspection: object) =>
    answering({
      'plugin:company_files|list_backups': [],
      'plugin:dialog|open': '/home/asha/backups/old.db',
      'plugin:company_files|inspect_backup': inspection,
      'plugin:company_files|restore': { keptAs: 'x.before-restore.db' },
    });

  it('restores only after the question naming the file and its date, then starts afresh', async () => {
    const user = instantUser();
    host.answer(restoring(inspected(['TessalyDemoCompany01'], 'TessalyDemoCompany01')));
    renderWithProviders(<CompanyDataCard canRestore />);
    await user.click(screen.getByRole('button', { name: RESTORE }));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain(restoreQuestion('old.db', '2026-12-01'));
    expect(callsOf('plugin:company_files|inspect_backup')[0].args).toEqual({
      db: DB,
      path: '/home/asha/backups/old.db',
    });
    expect(callsOf('plugin:company_files|restore')).toHaveLength(0);

    await user.click(within(dialog).getByRole('button', { name: RESTORE_CONFIRM }));
    await vi.waitFor(() => expect(reloadWindow).toHaveBeenCalled());
    expect(callsOf('plugin:company_files|restore')[0].args).toEqual({
      db: DB,
      path: '/home/asha/backups/old.db',
    });
    expect(callsOf('plugin:dialog|open')[0].args).toMatchObject({ startIn: 'backups' });
  });

  it.each([
    ['not shared', undefined, ''],
    ['sharing off', () => false, ''],
    ['shared between desks', () => true, ` ${SHARED_RESTORE_NOTE}`],
  ])('asks the restore question of a company %s', async (_when, isShared, note) => {
    const user = instantUser();
    host.answer(restoring(inspected(['TessalyDemoCompany01'], 'TessalyDemoCompany01')));
    renderWithProviders(<CompanyDataCard canRestore isShared={isShared} />);
    await user.click(screen.getByRole('button', { name: RESTORE }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText(restoreQuestion('old.db', '2026-12-01') + note).tagName).toBe(
      'P',
    );
  });

  it.each([
    ['its records', inspected(['TessalyDemoCompany01', 'Second Co 2']), ['Second Co 2']],
    ['its file name', inspected([], 'SecondCompany02'), ['SecondCompany02']],
    ['both', inspected(['SecondCompany02'], 'SecondCompany02'), ['SecondCompany02']],
  ])(
    "asks a second time, naming both companies, for another company's backup by %s",
    async (_by, inspection, others) => {
      const user = instantUser();
      host.answer(restoring(inspection));
      renderWithProviders(<CompanyDataCard canRestore />);
      await user.click(screen.getByRole('button', { name: RESTORE }));
      const first = await screen.findByRole('dialog');
      await user.click(within(first).getByRole('button', { name: RESTORE_CONFIRM }));
      const second = await screen.findByRole('dialog');
      expect(second.textContent).toContain(otherCompanyQuestion(others, 'TessalyDemoCompany01'));
      expect(callsOf('plugin:company_files|restore')).toHaveLength(0);

      await user.click(within(second).getByRole('button', { name: 'CANCEL' }));
      expect(callsOf('plugin:company_files|restore')).toHaveLength(0);
      await user.click(await screen.findByRole('button', { name: RESTORE }));
      await user.click(
        within(await screen.findByRole('dialog')).getByRole('button', { name: RESTORE_CONFIRM }),
      );
      const again = await screen.findByRole('button', { name: RESTORE_ANYWAY });
      await user.click(again);
      await vi.waitFor(() => expect(reloadWindow).toHaveBeenCalled());
      expect(callsOf('plugin:company_files|restore')).toHaveLength(1);
    },
  );

  it('shows the refusal of the checks before any question, and does not reload', async () => {
    const user = instantUser();
    const refusal = 'The chosen file is not a backup: it is not an SQLite database.';
    host.answer(
      answering({
        'plugin:company_files|list_backups': [],
        'plugin:dialog|open': '/home/asha/notes.txt',
        'plugin:company_files|inspect_backup': new Error(refusal),
      }),
    );
    renderWithProviders(<CompanyDataCard canRestore />);
    await user.click(screen.getByRole('button', { name: RESTORE }));
    expect((await screen.findByRole('alert')).textContent).toContain(refusal);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(reloadWindow).not.toHaveBeenCalled();
  });

  it('offers no restore to an account that is not an administrator', async () => {
    renderWithProviders(<CompanyDataCard canRestore={false} />);
    expect(await screen.findByRole('button', { name: BACK_UP_NOW })).toBeTruthy();
    expect(screen.queryByRole('button', { name: RESTORE })).toBeNull();
  });
});
