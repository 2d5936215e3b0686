// Sign-in and device release in chromium against the loopback harness and the stand-in services.
// Each browser context is one installation: its own local storage and device log.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { repoRoot, settingsFor, startHarness, startStandin } from '../support/services';
import {
  SOFT_USER,
  attemptOutcome,
  codeOfMessage,
  directoryUser,
  localDeviceLog,
  PATIENCE,
  localSettings,
  remoteDeviceLog,
  submitSignin,
  type Row,
} from './accounts-probes';
import { e2eSession } from '../support/e2e-session';

const seed = join(repoRoot, 'tests/e2e/fixtures/accounts.json');
const ALDER = 'AccountsCompany00001';

const services = e2eSession({ seed });

/** A fresh installation: a new browser profile on the sign-in screen. */
async function newInstallation(): Promise<Page> {
  const context = await services.browser.newContext({ viewport: { width: 1024, height: 600 } });
  const page = await context.newPage();
  await openSignin(page);
  return page;
}

/** Loads the sign-in route afresh, as a restart of the interface does. */
async function openSignin(page: Page): Promise<void> {
  await page.goto(services.harness.url + '/usr/0/signin');
  await page.getByLabel('Phone No').waitFor();
}

async function signsInToHome(page: Page, phoneNo: string, password: string): Promise<void> {
  await submitSignin(page, phoneNo, password);
  await page.waitForURL('**/app/0/home');
}

const storedUser = async (page: Page): Promise<Row | null> => {
  const text = (await localSettings(page))[SOFT_USER];
  return text === undefined ? null : JSON.parse(text);
};

describe('sign-in', () => {
  it.each([
    [800, 12],
    [1000, 6],
    [1300, 4],
    [1600, 3],
  ])(
    'at %i px wide, lays the form out %i of 12 columns wide, centred in the page area',
    async (width, columns) => {
      const context = await services.browser.newContext({ viewport: { width, height: 700 } });
      const page = await context.newPage();
      await openSignin(page);
      const box = (await page.getByTestId('signin-card').boundingBox())!;
      expect(box.width).toBeCloseTo((width * columns) / 12, 0);
      expect(box.x + box.width / 2).toBeCloseTo(width / 2, 0);
      // The page area starts 50px down, below the space kept for the title bar.
      expect(box.y + box.height / 2).toBeCloseTo((50 + 700) / 2, 0);
      await context.close();
    },
  );

  it('signs into the newer of two companies and accepts only that account’s password', async () => {
    const page = await newInstallation();
    expect(await page.getByRole('button', { name: /^sign in$/i }).textContent()).toBe('Sign in');

    await submitSignin(page, '8300000001', 'older-pass');
    expect(await attemptOutcome(page)).toBe('Incorrect password');
    expect(await page.getByRole('button', { name: /^sign in$/i }).textContent()).toBe('SIGN IN');
    expect(await page.getByLabel('Phone No').inputValue()).toBe('8300000001');

    await signsInToHome(page, '8300000001', 'newer-pass');
    expect(await storedUser(page)).toMatchObject({
      id: 'AccountsUser00000008',
      companyId: 'AccountsCompany00003',
    });
  });

  it.each([
    [
      'only other applications have accounts for the number',
      '8400000001',
      'right-pass',
      'No valid company found',
    ],
    ['no account has the number', '8999999999', 'any', 'Phone number not found'],
  ])('refuses when %s', async (_case, phoneNo, password, text) => {
    const page = await newInstallation();
    await submitSignin(page, phoneNo, password);
    expect(await attemptOutcome(page)).toBe(text);
    expect(await storedUser(page)).toBeNull();
  });

  it('ends in "Something happened wrong" when the directory never answers', async () => {
    const page = await newInstallation();
    await page.route('**/norvik/fsdb/get/rows', () => {
      // Held: the request stays unanswered until the page gives up on it.
    });
    await submitSignin(page, '8300000001', 'newer-pass');
    expect(await attemptOutcome(page)).toBe('Something happened wrong');
    expect(await storedUser(page)).toBeNull();
  });

  it('ends in "Something happened wrong" with the directory stopped, and can be tried again', async () => {
    const gone = await startStandin({ seed });
    const lonely = await startHarness({ settings: settingsFor(gone.url) });
    try {
      await gone.stop();
      const context = await services.browser.newContext();
      const page = await context.newPage();
      await page.goto(lonely.url + '/usr/0/signin');
      for (let attempt = 0; attempt < 2; attempt++) {
        await submitSignin(page, '8500000001', 'bind-pass');
        expect(await attemptOutcome(page)).toBe('Something happened wrong');
      }
      expect(await page.getByRole('button', { name: 'SIGN IN' }).isEnabled()).toBe(true);
    } finally {
      await lonely.stop();
    }
  });
});

describe('one installation per account', () => {
  const accountId = 'AccountsUser00000011';
  const phoneNo = '8500000001';
  const password = 'bind-pass';
  let first: Page;
  let second: Page;
  let firstDeviceId: string;

  it('binds the account at its first sign-in: directory, local and remote logs name one Device id', async () => {
    expect(await directoryUser(services.standin.url, accountId)).not.toHaveProperty('deviceId');
    first = await newInstallation();
    const before = Date.now();
    await signsInToHome(first, phoneNo, password);

    const log = await localDeviceLog(first);
    expect(log).toHaveLength(1);
    firstDeviceId = String(log[0].id);
    expect(firstDeviceId).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(log[0]).toEqual({
      id: firstDeviceId,
      iid: 'AccountsIid0000011',
      cid: ALDER,
      updateOn: 0,
    });
    expect((await directoryUser(services.standin.url, accountId)).deviceId).toBe(firstDeviceId);
    const remote = await remoteDeviceLog(services.standin.url, ALDER);
    expect(remote.filter((doc) => doc.iid === 'AccountsIid0000011')).toEqual([
      { id: firstDeviceId, iid: 'AccountsIid0000011', cid: ALDER, updateOn: expect.any(Number) },
    ]);

    const user = await storedUser(first);
    expect(user).toMatchObject({ id: accountId, companyId: ALDER, contactName: 'Yusuf Binding' });
    expect(user).not.toHaveProperty('password');
    expect(Number(user!.lastActive)).toBeGreaterThanOrEqual(before);
  });

  it('lets the account in again on the same installation with the same Device id', async () => {
    await openSignin(first);
    await signsInToHome(first, phoneNo, password);
    expect(await localDeviceLog(first)).toEqual([
      { id: firstDeviceId, iid: 'AccountsIid0000011', cid: ALDER, updateOn: 0 },
    ]);
    expect((await directoryUser(services.standin.url, accountId)).deviceId).toBe(firstDeviceId);
    expect((await remoteDeviceLog(services.standin.url, ALDER)).map((doc) => doc.id)).toEqual([
      firstDeviceId,
    ]);
  });

  it('refuses the account on a second installation and writes nothing anywhere', async () => {
    const directoryBefore = await directoryUser(services.standin.url, accountId);
    const remoteBefore = await remoteDeviceLog(services.standin.url, ALDER);
    second = await newInstallation();
    await submitSignin(second, phoneNo, password);

    expect(await attemptOutcome(second)).toBe(
      'You are already logged-in. Please logout from other device.',
    );
    expect(await second.getByRole('button', { name: 'Logout from all Devices' }).isVisible()).toBe(
      true,
    );
    expect(await directoryUser(services.standin.url, accountId)).toEqual(directoryBefore);
    expect(await remoteDeviceLog(services.standin.url, ALDER)).toEqual(remoteBefore);
    expect(await localDeviceLog(second)).toEqual([]);
    expect(await localSettings(second)).toEqual({});
  });

  it('moves the account to the second installation only with the newest code sent', async () => {
    const logout = () => second.getByRole('button', { name: 'LOGOUT' });
    const panelError = () => second.getByRole('alert');
    const tryCode = async (code: string) => {
      await second.getByLabel('Enter OTP').fill(code);
      await logout().click();
      await expect.poll(() => panelError().textContent(), PATIENCE).toBe('Invalid OTP');
    };

    await second.getByRole('button', { name: 'Logout from all Devices' }).click();
    await second.getByText('OTP sent to your whatsapp number').waitFor();
    const staleCode = await codeOfMessage(services.standin.url, 1);
    expect(Number(staleCode)).toBeGreaterThanOrEqual(11111);
    expect(Number(staleCode)).toBeLessThanOrEqual(21111);

    await tryCode(staleCode === '12345' ? '12346' : '12345');
    await tryCode(` ${staleCode}`);
    await tryCode(`${staleCode} `);

    await second.getByRole('button', { name: 'BACK' }).click();
    expect(await second.getByLabel('Phone No').inputValue()).toBe(phoneNo);
    await second.getByRole('button', { name: 'Logout from all Devices' }).click();
    expect(await second.getByLabel('Enter OTP').inputValue()).toBe('');
    const code = await codeOfMessage(services.standin.url, 2);
    if (code !== staleCode) await tryCode(staleCode);
    expect((await directoryUser(services.standin.url, accountId)).deviceId).toBe(firstDeviceId);

    await second.getByLabel('Enter OTP').fill(code);
    await logout().click();
    await second.waitForURL('**/usr/0/signin');
    await second.getByLabel('Phone No').waitFor();
    expect(await second.getByLabel('Phone No').inputValue()).toBe('');

    const log = await localDeviceLog(second);
    expect(log).toHaveLength(1);
    const secondDeviceId = String(log[0].id);
    expect(secondDeviceId).not.toBe(firstDeviceId);
    expect((await directoryUser(services.standin.url, accountId)).deviceId).toBe(secondDeviceId);
    expect((await remoteDeviceLog(services.standin.url, ALDER)).map((doc) => doc.id)).toEqual([
      secondDeviceId,
    ]);
    const user = await storedUser(second);
    expect(user).toMatchObject({ id: accountId });
    expect(user).not.toHaveProperty('password');

    await signsInToHome(second, phoneNo, password);
  });

  it('refuses the first installation afterwards', async () => {
    await openSignin(first);
    await submitSignin(first, phoneNo, password);
    expect(await attemptOutcome(first)).toBe(
      'You are already logged-in. Please logout from other device.',
    );
  });
});
