// The interface shell in chromium against the loopback harness and the stand-in services.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { e2eSession } from '../support/e2e-session';

const session = e2eSession();
let page: Page;

beforeEach(async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 600 } });
  page = await context.newPage();
});

const path = () => new URL(page.url()).pathname;
const frame = () => page.getByTestId('content-frame');
const titleBar = () => page.getByRole('banner');

/** The window operations recorded since `from`, without their labels when all are "main". */
async function windowOpsSince(from: number) {
  const ops = (await session.harness.windowOps()).slice(from);
  expect(ops.every((op) => op.label === 'main')).toBe(true);
  return ops.map(({ label: _label, ...rest }) => rest);
}

async function waitForOps(count: number) {
  await expect
    .poll(async () => (await session.harness.windowOps()).length)
    .toBeGreaterThanOrEqual(count);
}

describe('Interface shell', () => {
  it('serves the document: language, title, icon, one module script under /assets/', async () => {
    await page.goto(session.harness.url + '/');
    const served = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      charset: document.characterSet,
      title: document.title,
      icon: document.querySelector('link[rel="icon"]')?.getAttribute('type'),
      scripts: [...document.querySelectorAll('script[type="module"]')].map((s) =>
        s.getAttribute('src'),
      ),
      bodyStyle: (({ margin, padding, overflow, userSelect }) => ({
        margin,
        padding,
        overflow,
        userSelect,
      }))(getComputedStyle(document.body)),
    }));
    expect(served).toMatchObject({
      lang: 'en',
      charset: 'UTF-8',
      title: 'Marlo',
      icon: 'image/svg+xml',
    });
    expect(served.scripts).toHaveLength(1);
    expect(served.scripts[0]).toMatch(/^\/assets\/index-[\w-]+\.js$/);
    expect(served.bodyStyle).toEqual({
      margin: '0px',
      padding: '0px',
      overflow: 'hidden',
      userSelect: 'none',
    });
  });

  it('sends a signed-out launch to sign-in, without a title bar, 50px down, after maximizing', async () => {
    const before = (await session.harness.windowOps()).length;
    await page.goto(session.harness.url + '/');
    await page.waitForURL('**/usr/0/signin');
    await expect.poll(() => page.getByLabel('Phone No').count()).toBe(1);
    expect(await titleBar().count()).toBe(0);
    const box = await frame().evaluate((el) => {
      const style = getComputedStyle(el);
      return {
        paddingTop: style.paddingTop,
        display: style.display,
        direction: style.flexDirection,
        height: el.getBoundingClientRect().height,
      };
    });
    expect(box).toEqual({ paddingTop: '50px', display: 'flex', direction: 'column', height: 600 });
    const firstChildTop = await frame().evaluate(
      (el) => el.firstElementChild!.getBoundingClientRect().top,
    );
    expect(firstChildTop).toBeGreaterThanOrEqual(50);
    await waitForOps(before + 1);
    expect((await windowOpsSince(before))[0]).toEqual({ op: 'maximize' });
  });

  it('draws nothing for a path outside the route table', async () => {
    await page.goto(session.harness.url + '/suser/abc');
    await expect.poll(() => frame().count()).toBe(1);
    expect(await frame().evaluate((el) => el.childElementCount)).toBe(0);
    expect(path()).toBe('/suser/abc');
  });

  it('signs in through the gate to the dashboard; the title bar buttons drive the window', async () => {
    await page.goto(session.harness.url + '/');
    await page.waitForURL('**/usr/0/signin');
    const beforeSignin = (await session.harness.windowOps()).length;
    await page.getByLabel('Phone No').fill('9000000001');
    await page.getByLabel('Password').fill('demo1234');
    await page.getByRole('button', { name: /sign in/i }).click();
    await page.waitForURL('**/app/0/home');
    await expect.poll(() => titleBar().count()).toBe(1);
    expect(await titleBar().getByRole('heading').textContent()).toBe('TESSALY');
    // The dashboard's title bar may still be settling in after the sign-in's navigation on a
    // loaded machine: its buttons are awaited, not read once.
    await expect.poll(() => page.getByRole('button', { name: 'menu' }).count()).toBe(1);
    await expect.poll(() => page.getByRole('button', { name: 'back' }).count()).toBe(0);

    // Signing in replaced the user record: the window was maximized again, so it is maximized now.
    await expect
      .poll(
        async () =>
          (await windowOpsSince(beforeSignin)).filter((op) => op.op === 'maximize').length,
      )
      .toBeGreaterThanOrEqual(1);
    const before = (await session.harness.windowOps()).length;
    await page.getByRole('button', { name: 'maximize' }).click();
    await waitForOps(before + 3);
    const [asked, ...restore] = await windowOpsSince(before);
    expect(asked).toEqual({ op: 'is_maximized' });
    // The page sends both without waiting; they reach the host in the order sent.
    expect(restore).toEqual([{ op: 'set_size', width: 1024, height: 600 }, { op: 'center' }]);
    await page.getByRole('button', { name: 'maximize' }).click();
    await waitForOps(before + 5);
    expect(await windowOpsSince(before + 3)).toEqual([{ op: 'is_maximized' }, { op: 'maximize' }]);

    await page.getByRole('button', { name: 'minimize' }).click();
    await waitForOps(before + 6);
    expect(await windowOpsSince(before + 5)).toEqual([{ op: 'minimize' }]);

    // Going back to "/" while signed in passes the (now current) schema gate and returns home.
    await page.goBack();
    await page.waitForURL('**/app/0/home');
  });
});
