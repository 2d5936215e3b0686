// Finds the account a phone number signs into and checks the typed password against it.
import { findUsersByPhone, tessalyAccountsByActivity, type AccountUser } from '@/cloud/directory';

export const DIRECTORY_FAILED = 'Something happened wrong';
export const PHONE_NOT_FOUND = 'Phone number not found';
export const NO_VALID_COMPANY = 'No valid company found';
export const INCORRECT_PASSWORD = 'Incorrect password';

export type SigninCheck = { account: AccountUser } | { error: string };

/**
 * Looks the phone number up exactly as typed, picks this application's most recently active
 * account for it and compares its password with the typed one, character for character.
 * Resolves with the account, or with the error text to show; never rejects for a failed request.
 */
export async function checkSignin(phoneNo: string, password: string): Promise<SigninCheck> {
  const answer = await findUsersByPhone(phoneNo);
  if (!answer) return { error: DIRECTORY_FAILED };
  if (Number(answer.SUCCESS) === 0) return { error: PHONE_NOT_FOUND };
  const rows = Array.isArray(answer.CONTENTS) ? (answer.CONTENTS as AccountUser[]) : [];
  const [account] = tessalyAccountsByActivity(rows);
  if (!account) return { error: NO_VALID_COMPANY };
  if (account.password !== password) return { error: INCORRECT_PASSWORD };
  return { account };
}
