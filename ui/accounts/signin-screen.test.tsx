import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { SOFT_USER } from '@/storage/settings-store';
import type { AccountUser } from '@/cloud/directory';
import { putDeviceLog } from '@/cloud/remote-store';
import { SigninScreen } from '@/accounts/signin-screen';

vi.mock('@/cloud/directory', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/cloud/directory')>()),
  findUsersByPhone: vi.fn(),
  setUserDevice: vi.fn(),
  markActive: vi.fn(),
}));
vi.mock('@/storage/device-log', () => ({ deviceIdFor: vi.fn(), registerDevice: vi.fn() }));
vi.mock('@/cloud/whatsapp', () => ({ sendCode: vi.fn() }));
vi.mock('@/cloud/mint-id', async (importOriginal) => ({
  mintId: vi.fn((await importOriginal<typeof import('@/cloud/mint-id')>()).mintId),
}));
vi.mock('@/accounts/reload-window', () => ({ reloadWindow: vi.fn() }));

const directory = vi.mocked(await import('@/cloud/directory'));
const deviceLog = vi.mocked(await import('@/storage/device-log'));
const { sendCode } = vi.mocked(await import('@/cloud/whatsapp'));
const { mintId } = vi.mocked(await import('@/cloud/mint-id'));
const { reloadWindow } = vi.mocked(await import('@/accounts/reload-window'));

const account = (fields: Partial<AccountUser>): AccountUser => ({
  id: 'U1',
  phoneNo: '9000000001',
  password: 'Secret1',
  appName: 'TESSALY',
  companyId: 'CompanyA',
  contactId: 'P1',
  iid: 'I1',
  deviceId: '',
  lastActive: 100,
  ...fields,
});

const found = (...rows: AccountUser[]) => ({ SUCCESS: rows.length, CONTENTS: rows });

function Where() {
  return <div data-testid="path">{useLocation().pathname}</div>;
}

function renderSignin() {
  const rendered = renderWithProviders(
    <>
      <Routes>
        <Route path="/usr/0/signin" element={<SigninScreen />} />
        <Route path="/" element={null} />
      </Routes>
      <Where />
    </>,
    { route: '/usr/0/signin' },
  );
  return { ...rendered, user: instantUser() };
}

async function attempt(user: ReturnType<typeof userEvent.setup>, phone: string, password: string) {
  await user.clear(screen.getByLabelText('Phone No'));
  await user.type(screen.getByLabelText('Phone No'), phone);
  await user.clear(screen.getByLabelText('Password'));
  await user.type(screen.getByLabelText('Password'), password);
  await user.click(screen.getByRole('button', { name: /^sign in$/i }));
}

const storedUser = () => JSON.parse(localStorage.getItem(SOFT_USER) ?? 'null');

let host: FakeHost;
beforeEach(() => {
  localStorage.clear();
  host = installFakeHost();
  vi.clearAllMocks();
  directory.setUserDevice.mockResolvedValue(undefined);
  directory.markActive.mockResolvedValue(undefined);
  deviceLog.deviceIdFor.mockResolvedValue('');
  deviceLog.registerDevice.mockImplementation(async (deviceId) => deviceId);
  sendCode.mockResolvedValue(undefined);
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

describe('sign-in', () => {
  it('shows the form with its first caption and no release button', () => {
    renderSignin();
    expect(screen.getByRole('heading', { name: 'Sign in' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Logout from all Devices' })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['the directory request failed', null, 'Something happened wrong'],
    ['no account has the number', { SUCCESS: 0, CONTENTS: [] }, 'Phone number not found'],
    [
      'only other applications have it',
      found(account({ appName: 'OTHERAPP' }), account({ appName: 'tessaly' })),
      'No valid company found',
    ],
    ['the password differs in case', found(account({ password: 'secret1' })), 'Incorrect password'],
    [
      'the password has a trailing space',
      found(account({ password: 'Secret1 ' })),
      'Incorrect password',
    ],
  ])('refuses when %s', async (_case, answer, text) => {
    directory.findUsersByPhone.mockResolvedValue(answer as never);
    const { user, store } = renderSignin();
    await attempt(user, '9000000001', 'Secret1');

    expect((await screen.findByRole('alert')).textContent).toBe(text);
    const button = screen.getByRole('button', { name: 'SIGN IN' }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
    expect((screen.getByLabelText('Phone No') as HTMLInputElement).value).toBe('9000000001');
    expect((screen.getByLabelText('Password') as HTMLInputElement).value).toBe('Secret1');
    expect(directory.findUsersByPhone).toHaveBeenCalledWith('9000000001');
    expect(directory.setUserDevice).not.toHaveBeenCalled();
    expect(localStorage.getItem(SOFT_USER)).toBeNull();
    expect(store.getState().softuser.user.id).toBe('');
  });

  it('shows the busy state while the directory is asked', async () => {
    let answer!: (value: never) => void;
    directory.findUsersByPhone.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { user } = renderSignin();
    await attempt(user, '9000000001', 'x');

    const busyButton = screen.getByRole('button', { name: 'Plese Wait...' }) as HTMLButtonElement;
    expect(busyButton.disabled).toBe(true);
    expect(screen.getByRole('progressbar')).toBeTruthy();

    answer(null as never);
    await screen.findByRole('button', { name: 'SIGN IN' });
    expect(screen.queryByRole('progressbar')).toBeNull();
  });

  it('signs into the most recently active account and binds it to a new Device id', async () => {
    const older = account({
      id: 'OLD',
      companyId: 'CompanyA',
      password: 'old-pass',
      lastActive: 100,
    });
    const newer = account({
      id: 'NEW',
      companyId: 'CompanyB',
      password: 'new-pass',
      lastActive: 200,
      extra: 'kept',
    });
    directory.findUsersByPhone.mockResolvedValue(found(older, newer));
    let storedAtHeartbeat: unknown;
    directory.markActive.mockImplementation(async () => {
      storedAtHeartbeat = storedUser();
    });
    const { user, store } = renderSignin();
    const before = Date.now();

    await attempt(user, '9000000001', 'old-pass');
    expect((await screen.findByRole('alert')).textContent).toBe('Incorrect password');

    await attempt(user, '9000000001', 'new-pass');
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/'));

    const [bound, deviceId] = directory.setUserDevice.mock.calls[0];
    expect(bound.id).toBe('NEW');
    expect(deviceId).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(deviceLog.deviceIdFor).toHaveBeenCalledWith('I1');
    expect(deviceLog.registerDevice).toHaveBeenCalledWith(
      deviceId,
      expect.objectContaining({ id: 'NEW' }),
      putDeviceLog,
    );

    const stored = storedUser();
    expect(stored).not.toHaveProperty('password');
    expect(stored).toMatchObject({ id: 'NEW', companyId: 'CompanyB', extra: 'kept' });
    expect(stored.lastActive).toBeGreaterThanOrEqual(before);
    expect(storedAtHeartbeat).toEqual(stored);
    expect(store.getState().softuser.user).toEqual(stored);
  });

  it('reuses the Device id this installation keeps for the account', async () => {
    directory.findUsersByPhone.mockResolvedValue(found(account({ deviceId: 'KeptDeviceId' })));
    deviceLog.deviceIdFor.mockResolvedValue('KeptDeviceId');
    const { user } = renderSignin();
    await attempt(user, '9000000001', 'Secret1');

    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/'));
    expect(mintId).not.toHaveBeenCalled();
    expect(directory.setUserDevice).toHaveBeenCalledWith(
      expect.objectContaining({ id: 'U1' }),
      'KeptDeviceId',
    );
    expect(deviceLog.registerDevice).toHaveBeenCalledWith(
      'KeptDeviceId',
      expect.anything(),
      putDeviceLog,
    );
  });

  it('refuses an account bound to another installation, writes nothing and offers the release', async () => {
    directory.findUsersByPhone.mockResolvedValue(found(account({ deviceId: 'OtherInstallation' })));
    const { user, store } = renderSignin();
    await attempt(user, '9000000001', 'Secret1');

    expect((await screen.findByRole('alert')).textContent).toBe(
      'You are already logged-in. Please logout from other device.',
    );
    expect(screen.getByRole('button', { name: 'Logout from all Devices' })).toBeTruthy();
    expect(directory.setUserDevice).not.toHaveBeenCalled();
    expect(deviceLog.registerDevice).not.toHaveBeenCalled();
    expect(directory.markActive).not.toHaveBeenCalled();
    expect(localStorage.length).toBe(0);
    expect(store.getState().softuser.user.id).toBe('');

    // The release button stays for the rest of the screen's life, also after a later failure.
    directory.findUsersByPhone.mockResolvedValue(null);
    await attempt(user, '9000000001', 'Secret1');
    expect((await screen.findByRole('alert')).textContent).toBe('Something happened wrong');
    expect(screen.getByRole('button', { name: 'Logout from all Devices' })).toBeTruthy();
  });

  it('reports a failing device log in one line and is usable again', async () => {
    directory.findUsersByPhone.mockResolvedValue(found(account({})));
    deviceLog.registerDevice.mockRejectedValue(new Error('QuotaExceededError'));
    const { user, store } = renderSignin();
    await attempt(user, '9000000001', 'Secret1');

    expect((await screen.findByRole('alert')).textContent).toBe(
      'Could not record this device. Please try again.',
    );
    expect((screen.getByRole('button', { name: 'SIGN IN' }) as HTMLButtonElement).disabled).toBe(
      false,
    );
    expect(store.getState().softuser.user.id).toBe('');
    expect(screen.getByTestId('path').textContent).toBe('/usr/0/signin');
  });
});

describe('device release', () => {
  async function refusedScreen() {
    directory.findUsersByPhone.mockResolvedValue(found(account({ deviceId: 'OtherInstallation' })));
    const rendered = renderSignin();
    await attempt(rendered.user, '9000000001', 'Secret1');
    await screen.findByRole('button', { name: 'Logout from all Devices' });
    return rendered;
  }

  const lastSentCode = () => sendCode.mock.calls.at(-1)![1];

  async function enterCode(user: ReturnType<typeof userEvent.setup>, code: string) {
    const field = screen.getByLabelText('Enter OTP');
    await user.clear(field);
    if (code) await user.type(field, code);
    await user.click(screen.getByRole('button', { name: 'LOGOUT' }));
  }

  it('sends a code, refuses every text but the newest code, then moves the account here', async () => {
    const { user, store } = await refusedScreen();

    await user.click(screen.getByRole('button', { name: 'Logout from all Devices' }));
    expect(screen.getByText('VERIFY')).toBeTruthy();
    expect(screen.getByText('OTP sent to your whatsapp number')).toBeTruthy();
    expect(screen.queryByLabelText('Phone No')).toBeNull();
    const firstCode = lastSentCode();
    expect(sendCode).toHaveBeenCalledWith('9000000001', firstCode);
    expect(firstCode).toMatch(/^\d{5}$/);

    for (const wrong of [` ${firstCode}`, `${firstCode} `, '', String(Number(firstCode) + 1)]) {
      await enterCode(user, wrong);
      expect((await screen.findByRole('alert')).textContent).toBe('Invalid OTP');
    }

    // BACK brings the form back as it was; a second press makes a new code and a fresh panel.
    await user.click(screen.getByRole('button', { name: 'BACK' }));
    expect((screen.getByLabelText('Phone No') as HTMLInputElement).value).toBe('9000000001');
    expect(screen.getByRole('alert').textContent).toBe(
      'You are already logged-in. Please logout from other device.',
    );
    await user.click(screen.getByRole('button', { name: 'Logout from all Devices' }));
    expect((screen.getByLabelText('Enter OTP') as HTMLInputElement).value).toBe('');
    expect(screen.queryByRole('alert')).toBeNull();
    const secondCode = lastSentCode();

    if (secondCode !== firstCode) {
      await enterCode(user, firstCode);
      expect((await screen.findByRole('alert')).textContent).toBe('Invalid OTP');
    }
    expect(directory.setUserDevice).not.toHaveBeenCalled();

    await enterCode(user, secondCode);
    await waitFor(() => expect(reloadWindow).toHaveBeenCalledTimes(1));
    const [, deviceId] = directory.setUserDevice.mock.calls[0];
    expect(deviceId).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(deviceId).not.toBe('OtherInstallation');
    expect(deviceLog.registerDevice).toHaveBeenCalledWith(
      deviceId,
      expect.objectContaining({ id: 'U1' }),
      putDeviceLog,
    );
    expect(storedUser()).toMatchObject({ id: 'U1' });
    expect(storedUser()).not.toHaveProperty('password');
    expect(directory.markActive).toHaveBeenCalledTimes(1);
    expect(store.getState().softuser.user).toEqual({ id: '' });
  });

  it('runs one release at a time however often LOGOUT is pressed', async () => {
    const { user } = await refusedScreen();
    await user.click(screen.getByRole('button', { name: 'Logout from all Devices' }));
    let finish!: () => void;
    directory.setUserDevice.mockReturnValue(new Promise<void>((resolve) => (finish = resolve)));

    await enterCode(user, lastSentCode());
    await user.click(screen.getByRole('button', { name: 'LOGOUT' }));
    await user.click(screen.getByRole('button', { name: 'LOGOUT' }));
    finish();

    await waitFor(() => expect(reloadWindow).toHaveBeenCalledTimes(1));
    expect(directory.setUserDevice).toHaveBeenCalledTimes(1);
    expect(deviceLog.registerDevice).toHaveBeenCalledTimes(1);
  });

  it.each([
    [
      'no Device id can be minted',
      () => mintId.mockReturnValueOnce(''),
      'Something wrong happened',
    ],
    [
      'the remote device log fails',
      () => deviceLog.registerDevice.mockRejectedValueOnce(new Error('unavailable')),
      'Could not move the account to this device. Please try again.',
    ],
  ])('reports when %s and lets the user try again', async (_case, breakIt, text) => {
    const { user } = await refusedScreen();
    await user.click(screen.getByRole('button', { name: 'Logout from all Devices' }));
    breakIt();

    await enterCode(user, lastSentCode());
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect(reloadWindow).not.toHaveBeenCalled();

    await user.click(screen.getByRole('button', { name: 'LOGOUT' }));
    await waitFor(() => expect(reloadWindow).toHaveBeenCalledTimes(1));
  });
});
