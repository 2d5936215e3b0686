// The device release inside the sign-in screen: send a one-time code, check it, move the account.
import { useRef, useState, type RefObject } from 'react';
import { useAppDispatch } from '@/storage/session-hooks';
import { logout } from '@/storage/session-slice';
import { sendCode } from '@/cloud/whatsapp';
import { makeOneTimeCode } from '@/accounts/one-time-code';
import { reloadWindow } from '@/accounts/reload-window';
import type { AccountUser } from '@/cloud/directory';

export const INVALID_OTP = 'Invalid OTP';
export const NO_DEVICE_ID = 'Something wrong happened';
export const RELEASE_FAILED = 'Could not move the account to this device. Please try again.';

/** Fetched when the code panel opens, so that confirming the code does not wait for it. */
const loadDeviceRelease = () => import('@/accounts/device-release');

export function useDeviceRelease(heldAccount: RefObject<AccountUser | null>) {
  const dispatch = useAppDispatch();
  const [panelShown, setPanelShown] = useState(false);
  /** Changes at every press of the release button, so the panel starts empty each time. */
  const [panelKey, setPanelKey] = useState(0);
  const code = useRef('');
  const releasing = useRef(false);

  /** Makes a new code, replacing any earlier one, shows the panel and sends the code. */
  function start(): void {
    const account = heldAccount.current;
    if (!account) return;
    code.current = makeOneTimeCode();
    setPanelKey((key) => key + 1);
    setPanelShown(true);
    void loadDeviceRelease().catch(() => undefined);
    void sendCode(String(account.phoneNo ?? ''), code.current).catch(() => undefined);
  }

  function back(): void {
    setPanelShown(false);
  }

  /**
   * Checks the typed code and, when it is the one sent, moves the account here and reloads.
   * Resolves with the error text for the panel, or null while a release is already running.
   */
  async function confirm(typed: string): Promise<string | null> {
    if (releasing.current) return null;
    const account = heldAccount.current;
    if (!account || typed !== code.current) return INVALID_OTP;
    releasing.current = true;
    try {
      const { releaseToThisDevice } = await loadDeviceRelease();
      const user = await releaseToThisDevice(account);
      if (!user) {
        releasing.current = false;
        return NO_DEVICE_ID;
      }
    } catch {
      releasing.current = false;
      return RELEASE_FAILED;
    }
    dispatch(logout());
    reloadWindow();
    return '';
  }

  return { panelShown, panelKey, start, back, confirm };
}
