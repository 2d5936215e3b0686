// The newcomer's first sign-in: the demo account through the interface that
// scripts/run-harness.sh serves at TESSALY_HARNESS_URL, in Debian's chromium, to the dashboard.
// scripts/fresh-check.sh runs it on a brand-new machine; TESSALY_FRESH_SHOT keeps a screenshot.
import { afterAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/browser';
import { signInAsDemo } from '../support/demo-session';

const harnessUrl = process.env.TESSALY_HARNESS_URL?.replace(/\/$/, '');

describe.skipIf(!harnessUrl)('a new machine', () => {
  let browser: Browser | undefined;
  afterAll(() => browser?.close());

  it('signs in with the demo account and reaches the dashboard', async () => {
    browser = await launchChromium();
    const page = await browser.newPage({ viewport: { width: 1024, height: 600 } });
    await signInAsDemo(page, harnessUrl!, 60_000);
    await page.getByRole('link', { name: 'CONFIGURE' }).waitFor({ state: 'visible' });
    expect(new URL(page.url()).pathname).toBe('/app/0/home');
    const shot = process.env.TESSALY_FRESH_SHOT;
    if (shot) await page.screenshot({ path: shot });
  });
});
