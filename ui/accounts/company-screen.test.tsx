import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor, within } from '@testing-library/react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import {
  APP_COMPANY,
  APP_COMPANY_DETAIL,
  DB_VERSION_KEY,
  SOFT_USER,
} from '@/storage/settings-store';
import type { SessionUser } from '@/storage/session-slice';
import { CompanyScreen } from '@/accounts/company-screen';

vi.mock('@/cloud/directory', () => ({
  findUsersByContact: vi.fn(),
  findCompanyUsers: vi.fn(),
  getSessionCompany: vi.fn(),
}));
vi.mock('@/cloud/remote-store', () => ({ companyDetail: vi.fn() }));
vi.mock('@/accounts/reload-window', () => ({ reloadWindow: vi.fn() }));

const directory = vi.mocked(await import('@/cloud/directory'));
const { companyDetail } = vi.mocked(await import('@/cloud/remote-store'));
const { reloadWindow } = vi.mocked(await import('@/accounts/reload-window'));

const signedIn = (fields: Partial<SessionUser> = {}): SessionUser => ({
  id: 'U1',
  companyId: 'CompanyA',
  contactId: 'P1',
  access: 'USER',
  ...fields,
});

const companyAccount = (
  id: string,
  companyName: string,
  fields: Partial<SessionUser> = {},
): SessionUser => ({
  id,
  companyName,
  companyAddr: `${companyName} street 1`,
  companyCity: 'Pune',
  zip: '411001',
  companyPhone: '020555',
  ...fields,
});

function Where() {
  return <div data-testid="path">{useLocation().pathname}</div>;
}

function renderCompany(user: SessionUser, adminCards?: ReactNode) {
  const rendered = renderWithProviders(
    <>
      <Routes>
        <Route path="/usr/0/company" element={<CompanyScreen adminCards={adminCards} />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </>,
    { route: '/usr/0/company', preloadedState: { softuser: { user } } },
  );
  return { ...rendered, user: instantUser() };
}

let host: FakeHost;
beforeEach(() => {
  localStorage.clear();
  host = installFakeHost();
  vi.clearAllMocks();
  directory.findUsersByContact.mockResolvedValue([]);
  directory.findCompanyUsers.mockResolvedValue([]);
  directory.getSessionCompany.mockResolvedValue(null);
  companyDetail.mockResolvedValue({});
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

describe('company page', () => {
  it("shows one card per account of the person, in the directory client's order", async () => {
    directory.findUsersByContact.mockResolvedValue([
      companyAccount('A3', 'Third Co'),
      companyAccount('A1', 'First Co', { companyCity: undefined, companyPhone: undefined }),
      companyAccount('A2', 'Second Co'),
    ]);
    renderCompany(signedIn());

    await screen.findByText('Third Co');
    expect(directory.findUsersByContact).toHaveBeenCalledWith('P1');
    const titles = screen.getAllByText(/ Co$/).map((node) => node.textContent);
    expect(titles).toEqual(['Third Co', 'First Co', 'Second Co']);
    expect(screen.getAllByText('Pune 411001 | PhoneNo: 020555')).toHaveLength(2);
    expect(
      screen.getByText((_text, node) => node?.textContent === ' 411001 | PhoneNo:  '),
    ).toBeTruthy();
    const selects = screen.getAllByRole('button', {
      name: 'SELECT COMPANY',
    }) as HTMLButtonElement[];
    expect(selects).toHaveLength(3);
    expect(selects.every((button) => button.disabled)).toBe(true);
    await waitFor(() => expect(companyDetail).toHaveBeenCalledTimes(3));
  });

  it.each([
    ['ADMIN', true],
    ['USER', false],
  ])(
    'shows the cards the shell passes for administrators to an %s account: %s',
    async (access, shown) => {
      renderCompany(signedIn({ access }), <p>Sharing card</p>);
      await waitFor(() => expect(directory.getSessionCompany).toHaveBeenCalled());
      expect(screen.queryByText('Sharing card') !== null).toBe(shown);
    },
  );

  it('asks nothing about accounts when there is no signed-in person', async () => {
    renderCompany({ id: '' });
    await waitFor(() => expect(directory.getSessionCompany).toHaveBeenCalled());
    expect(directory.findUsersByContact).not.toHaveBeenCalled();
  });

  it.each([
    [
      'a cached company record',
      { id: 'CompanyA', name: 'cached' },
      null,
      false,
      { id: 'CompanyA', name: 'cached' },
    ],
    [
      'an empty cache and a found company',
      undefined,
      { SUCCESS: 1, CONTENTS: { id: 'CompanyA' } },
      true,
      { id: 'CompanyA' },
    ],
    ['an empty record cached and nothing found', {}, { SUCCESS: 0, CONTENTS: {} }, true, {}],
    ['an empty cache and no directory', undefined, null, true, undefined],
  ])('with %s, keeps the company record right', async (_case, cached, answer, asked, stored) => {
    if (cached !== undefined) localStorage.setItem(APP_COMPANY, JSON.stringify(cached));
    directory.getSessionCompany.mockResolvedValue(answer as never);
    renderCompany(signedIn());

    await waitFor(() => expect(directory.findUsersByContact).toHaveBeenCalled());
    if (asked) await waitFor(() => expect(directory.getSessionCompany).toHaveBeenCalledTimes(1));
    else expect(directory.getSessionCompany).not.toHaveBeenCalled();
    const after = localStorage.getItem(APP_COMPANY);
    expect(after === null ? undefined : JSON.parse(after)).toEqual(stored);
  });

  it('shows the users card without users to a non-administrator', async () => {
    renderCompany(signedIn({ access: 'admin' }));
    await waitFor(() => expect(directory.findUsersByContact).toHaveBeenCalled());
    expect(screen.getByText('USERS')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'ADD' }) as HTMLButtonElement).disabled).toBe(true);
    expect(directory.findCompanyUsers).not.toHaveBeenCalled();
    expect(screen.queryByRole('link')).toBeNull();
  });

  it("shows an administrator every account of the company with a link to each user's edit path", async () => {
    directory.findCompanyUsers.mockResolvedValue([
      { id: 'U2', contactName: 'Zara', phoneNo: '9000000002', access: 'USER', appName: 'OTHERAPP' },
      { id: 'U1', contactName: 'Anil', phoneNo: '9000000001', access: 'ADMIN', appName: 'TESSALY' },
    ]);
    renderCompany(signedIn({ access: 'ADMIN' }));

    const links = await screen.findAllByRole('link', { name: 'edit user' });
    expect(links.map((link) => link.getAttribute('href'))).toEqual([
      '/suser/U2/save',
      '/suser/U1/save',
    ]);
    expect(screen.getByText('Zara')).toBeTruthy();
    expect(screen.getByText('9000000001')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'ADD' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('sign-out', () => {
  it('keeps the dialog open on Escape and on a click beside it; its close icon closes it', async () => {
    const { user } = renderCompany(signedIn());
    await user.click(screen.getByRole('button', { name: 'SIGN-OUT' }));
    const dialog = await screen.findByRole('dialog', { name: 'SIGN OUT?' });
    expect(within(dialog).getByText('Do you really want to sign out and exit?')).toBeTruthy();

    await user.keyboard('{Escape}');
    await user.click(document.querySelector('.MuiBackdrop-root')!);
    expect(screen.getByRole('dialog', { name: 'SIGN OUT?' })).toBeTruthy();

    await user.click(within(dialog).getByRole('button', { name: 'close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(reloadWindow).not.toHaveBeenCalled();
  });

  it('removes exactly the session keys, goes to the start and reloads', async () => {
    for (const key of [SOFT_USER, APP_COMPANY, APP_COMPANY_DETAIL])
      localStorage.setItem(key, '{"id":"x"}');
    localStorage.setItem(DB_VERSION_KEY, '3');
    localStorage.setItem('unrelated', 'kept');
    const { user } = renderCompany(signedIn());

    await user.click(screen.getByRole('button', { name: 'SIGN-OUT' }));
    await user.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'Sign Out' }),
    );

    expect(reloadWindow).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('path').textContent).toBe('/');
    expect(Object.keys(localStorage).sort()).toEqual([DB_VERSION_KEY, 'unrelated']);
  });
});
