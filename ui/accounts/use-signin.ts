// The sign-in form's state and its attempt: check the account, bind it here, start the session.
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch } from '@/storage/session-hooks';
import { routes } from '@/lib/routes';
import { login } from '@/storage/session-slice';
import { checkSignin, DIRECTORY_FAILED } from '@/accounts/signin-check';
import type { AccountUser } from '@/cloud/directory';
import { NO_MESSAGE, type ScreenMessage } from '@/components/screen-message';

export const LOGIN_SUCCESS = 'Login success';
export const ALREADY_LOGGED_IN = 'You are already logged-in. Please logout from other device.';
/** Any failure of the device log or the remote document store while binding. */
export const DEVICE_BINDING_FAILED = 'Could not record this device. Please try again.';

/**
 * The binding steps and the stores behind them are the bulk of signing in: they are fetched
 * when the form is first sent, or while the screen is idle, not with the first script.
 */
export const loadDeviceBinding = () => import('@/accounts/device-binding');

export function useSignin() {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const [phoneNo, setPhoneNo] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [attempted, setAttempted] = useState(false);
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [releaseShown, setReleaseShown] = useState(false);
  /** The account that last passed the password check, password included, for the release. */
  const heldAccount = useRef<AccountUser | null>(null);

  const showError = (text: string) => setMessage({ error: true, text });

  async function attempt(): Promise<void> {
    const check = await checkSignin(phoneNo, password).catch(() => ({ error: DIRECTORY_FAILED }));
    if ('error' in check) {
      showError(check.error);
      return;
    }
    const account: AccountUser = { ...check.account, lastActive: Date.now() };
    heldAccount.current = account;
    setMessage({ error: false, text: LOGIN_SUCCESS });
    let outcome;
    try {
      const { bindAccount } = await loadDeviceBinding();
      outcome = await bindAccount(account);
    } catch {
      showError(DEVICE_BINDING_FAILED);
      return;
    }
    if ('boundElsewhere' in outcome) {
      showError(ALREADY_LOGGED_IN);
      setReleaseShown(true);
      return;
    }
    dispatch(login({ user: outcome.user }));
    navigate(routes.startup.link());
  }

  async function submit(): Promise<void> {
    if (busy) return;
    setBusy(true);
    try {
      await attempt();
    } finally {
      setBusy(false);
      setAttempted(true);
    }
  }

  return {
    phoneNo,
    setPhoneNo,
    password,
    setPassword,
    busy,
    attempted,
    message,
    releaseShown,
    heldAccount,
    submit,
  };
}
