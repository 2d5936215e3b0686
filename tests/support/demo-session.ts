// The stand-in's demo account, for tests that reach screens through the sign-in screen, and the
// rows of its company's database as the harness holds them.
import type { Page } from 'playwright-core';
import type { Harness } from './services';

export const DEMO_PHONE = '9000000001';
export const DEMO_PASSWORD = 'demo1234';
export const DEMO_COMPANY = 'TessalyDemoCompany01';
export const DEMO_DB = `sqlite:${DEMO_COMPANY}.db`;

/** Opens the interface at "/" and signs in with the demo account; resolves on the dashboard. */
export async function signInAsDemo(
  page: Page,
  harnessUrl: string,
  timeout = 30_000,
): Promise<void> {
  await page.goto(harnessUrl + '/');
  await page.getByLabel('Phone No').fill(DEMO_PHONE);
  await page.getByLabel('Password').fill(DEMO_PASSWORD);
  await page.getByRole('button', { name: /^sign in$/i }).click();
  await page.waitForURL('**/app/0/home', { timeout });
}

/** Rows of a query on the demo company's database, through the harness's bridge. */
export async function demoCompanyRows(harness: Harness, query: string, values: unknown[] = []) {
  const db = await harness.invoke<string>('plugin:sql|load', { db: DEMO_DB });
  return harness.invoke<Array<Record<string, unknown>>>('plugin:sql|select', { db, query, values });
}
