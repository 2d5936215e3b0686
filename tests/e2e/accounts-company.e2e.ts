// The company page and sign-out in chromium against the loopback harness and the stand-in.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { repoRoot } from '../support/services';
import {
  APP_COMPANY,
  APP_COMPANY_DETAIL,
  DB_VERSION,
  SOFT_USER,
  localDeviceLog,
  PATIENCE,
  localSettings,
  submitSignin,
} from './accounts-probes';
import { e2eSession } from '../support/e2e-session';

const seed = join(repoRoot, 'tests/e2e/fixtures/accounts.json');

const services = e2eSession({ seed });

/** Signs in on a fresh installation and opens the company page from the dashboard. */
async function companyPageOf(phoneNo: string, password: string): Promise<Page> {
  const context = await services.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(services.harness.url + '/');
  await submitSignin(page, phoneNo, password);
  await page.waitForURL('**/app/0/home');
  await page.getByRole('link', { name: 'USER' }).click();
  await page.waitForURL('**/usr/0/company');
  await page.getByText('COMPANY DETAIL').waitFor();
  return page;
}

const companyCardTitles = (page: Page) =>
  page
    .locator('.MuiCard-root .MuiCard-root')
    .filter({ has: page.getByRole('button', { name: 'SELECT COMPANY' }) })
    .locator('.MuiCardHeader-title')
    .allTextContents();

const userCardNames = (page: Page) =>
  page.getByRole('link', { name: 'edit user' }).evaluateAll((links) =>
    links.map((link) => ({
      name: link.closest('.MuiCard-root')!.querySelector('.MuiCardContent-root p')!.textContent,
      href: link.getAttribute('href'),
    })),
  );

describe('company page', () => {
  it("shows the administrator's three companies newest first and every account of the company", async () => {
    const page = await companyPageOf('8100000001', 'birch-pass');

    await expect
      .poll(() => companyCardTitles(page), PATIENCE)
      .toEqual(['Birch Forms Ltd', 'Cedar Stationers', 'Alder Printing Works']);
    expect(await page.getByText('Mysore 570001 | PhoneNo: 8000000101').count()).toBe(1);
    for (const button of await page.getByRole('button', { name: 'SELECT COMPANY' }).all()) {
      expect(await button.isDisabled()).toBe(true);
    }
    expect(await page.getByRole('button', { name: 'ADD' }).isDisabled()).toBe(true);

    await expect
      .poll(() => userCardNames(page), PATIENCE)
      .toEqual([
        { name: 'Tara Three', href: '/suser/AccountsUser00000002/save' },
        { name: 'Tara Three', href: '/suser/AccountsLedger000004/save' },
        { name: 'Umar Ordinary', href: '/suser/AccountsUser00000005/save' },
        { name: 'Vera Ledger', href: '/suser/AccountsLedger000006/save' },
        { name: 'Xia Elsewhere', href: '/suser/AccountsLedger000010/save' },
      ]);

    // The page caches the company record and the company detail of the session's company.
    await expect
      .poll(async () => JSON.parse((await localSettings(page))[APP_COMPANY] ?? '{}').id, PATIENCE)
      .toBe('AccountsCompany00002');
    await expect
      .poll(
        async () => JSON.parse((await localSettings(page))[APP_COMPANY_DETAIL] ?? '{}').companyName,
      )
      .toBe('Birch Forms Ltd');
  });

  it('shows an ordinary user the users card without user cards', async () => {
    const page = await companyPageOf('8200000001', 'plain-pass');
    await expect.poll(() => companyCardTitles(page), PATIENCE).toEqual(['Birch Forms Ltd']);
    expect(await page.getByText('USERS').count()).toBe(1);
    expect(await page.getByRole('link', { name: 'edit user' }).count()).toBe(0);
  });
});

describe('sign-out', () => {
  it('asks first, then removes exactly the session keys and leaves the device bound', async () => {
    const page = await companyPageOf('8300000001', 'newer-pass');
    await expect
      .poll(async () => Object.keys(await localSettings(page)).sort(), PATIENCE)
      .toEqual([APP_COMPANY_DETAIL, APP_COMPANY, DB_VERSION, SOFT_USER].sort());
    const deviceLog = await localDeviceLog(page);
    expect(deviceLog).toHaveLength(1);

    await page.getByRole('button', { name: 'SIGN-OUT' }).click();
    const dialog = page.getByRole('dialog', { name: 'SIGN OUT?' });
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await page.mouse.click(10, 300);
    expect(await dialog.isVisible()).toBe(true);
    await dialog.getByRole('button', { name: 'close' }).click();
    await dialog.waitFor({ state: 'hidden' });

    const dbVersion = (await localSettings(page))[DB_VERSION];
    await page.getByRole('button', { name: 'SIGN-OUT' }).click();
    await dialog.getByRole('button', { name: 'Sign Out' }).click();
    await page.waitForURL('**/usr/0/signin');
    await page.getByLabel('Phone No').waitFor();

    expect(await localSettings(page)).toEqual({ [DB_VERSION]: dbVersion });
    expect(await localDeviceLog(page)).toEqual(deviceLog);

    // Still bound here: the same account signs straight in again.
    await submitSignin(page, '8300000001', 'newer-pass');
    await page.waitForURL('**/app/0/home');
  });
});
