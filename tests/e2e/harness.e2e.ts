// The loopback harness seen from a real browser: the document with the injected script API,
// bridge calls through it, the token check, and the link-click handler.
import { request } from 'node:http';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { settingsFor, startHarness } from '../support/services';
import { e2eSession } from '../support/e2e-session';

/** A harness with its built-in settings, and no stand-in behind it. */
const session = e2eSession({ standin: false });

async function openPage(path: string): Promise<Page> {
  const page = await session.browser.newPage();
  const response = await page.goto(session.harness.url + path);
  expect(response?.status()).toBe(200);
  expect(response?.headers()['content-type']).toBe('text/html');
  return page;
}

function invokeInPage(
  page: Page,
  operation: string,
  args: Record<string, unknown>,
): Promise<{ value?: unknown; error?: string }> {
  return page.evaluate(
    ([op, a]) =>
      (
        window as unknown as { __TESSALY__: { invoke(o: string, a: unknown): Promise<unknown> } }
      ).__TESSALY__
        .invoke(op, a)
        .then(
          (value) => ({ value }),
          (error: Error) => ({ error: error instanceof Error ? error.message : String(error) }),
        ),
    [operation, args] as const,
  );
}

describe('document and script API', () => {
  it('serves the document at "/" with the script API ahead of the page scripts', async () => {
    const page = await openPage('/');
    const seen = await page.evaluate(() => {
      const api = (
        window as unknown as { __TESSALY__: { label: string; settings: Record<string, unknown> } }
      ).__TESSALY__;
      return {
        // The document's own address: the interface's router may move on from it at once.
        path: new URL(
          (performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming).name,
        ).pathname,
        label: api.label,
        projectId: (api.settings.firebase as Record<string, string>).projectId,
        firstScriptIsApi: document.scripts[0]?.textContent?.includes('__TESSALY__') ?? false,
      };
    });
    expect(seen).toEqual({
      path: '/',
      label: 'main',
      projectId: 'demo-tessaly',
      firstScriptIsApi: true,
    });
    await page.close();
  });

  it('carries calls to the bridge and rejects with the host message', async () => {
    const page = await openPage('/');
    const greeting = await invokeInPage(page, 'greet', { name: 'Ana' });
    expect(greeting.value).toEqual(expect.stringContaining('Ana'));
    expect(await invokeInPage(page, 'plugin:sql|load', { db: 'sqlite:e2e.db' })).toEqual({
      value: 'sqlite:e2e.db',
    });
    expect(
      await invokeInPage(page, 'plugin:sql|select', {
        db: 'sqlite:e2e.db',
        query: 'SELECT 1 AS one',
        values: [],
      }),
    ).toEqual({ value: [{ one: 1 }] });
    expect(
      await invokeInPage(page, 'plugin:sql|select', {
        db: 'sqlite:never.db',
        query: 'SELECT 1',
        values: [],
      }),
    ).toEqual({ error: 'database sqlite:never.db not loaded' });
    expect(await invokeInPage(page, 'no_such_command', {})).toEqual({
      error: 'Command no_such_command not found',
    });
    await page.close();
  });

  it('records window operations in order, with a pretend maximized state', async () => {
    const own = await startHarness();
    try {
      const page = await session.browser.newPage();
      await page.goto(own.url + '/');
      // The interface maximizes the window as soon as it is drawn: let that happen first.
      await expect.poll(async () => (await own.windowOps()).length).toBeGreaterThan(0);
      const answers = [];
      for (const [op, args] of [
        ['plugin:window|maximize', { label: 'main' }],
        ['plugin:window|is_maximized', { label: 'main' }],
        [
          'plugin:window|set_size',
          { label: 'main', value: { Logical: { width: 1024, height: 600 } } },
        ],
        ['plugin:window|is_maximized', { label: 'main' }],
        ['plugin:window|center', { label: 'main' }],
      ] as const) {
        answers.push(await invokeInPage(page, op, args));
      }
      expect(answers).toEqual([
        { value: null },
        { value: true },
        { value: null },
        { value: false },
        { value: null },
      ]);
      expect((await own.windowOps()).slice(-5)).toEqual([
        { op: 'maximize', label: 'main' },
        { op: 'is_maximized', label: 'main' },
        { op: 'set_size', label: 'main', width: 1024, height: 600 },
        { op: 'is_maximized', label: 'main' },
        { op: 'center', label: 'main' },
      ]);
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('answers a reload at a route of the interface with the document', async () => {
    const page = await openPage('/usr/0/signin');
    expect(
      await page.evaluate(() => [
        location.pathname,
        typeof (window as { __TESSALY__?: unknown }).__TESSALY__,
      ]),
    ).toEqual(['/usr/0/signin', 'object']);
    await page.close();
  });

  it('refuses bridge calls without the token', async () => {
    const page = await openPage('/');
    const statuses = await page.evaluate(async () => {
      const call = (headers: Record<string, string>) =>
        fetch('/__tessaly/invoke', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', ...headers },
          body: JSON.stringify({ operation: 'greet', args: { name: 'x' } }),
        }).then((r) => r.status);
      return [await call({}), await call({ 'X-Tessaly-Token': 'wrong' })];
    });
    expect(statuses).toEqual([403, 403]);
    const outside = await fetch(session.harness.url + '/__tessaly/window-ops');
    expect(outside.status).toBe(403);
    await page.close();
  });

  it('serves only requests addressed to the loopback address, not to another host name', async () => {
    const statusFor = (host: string) =>
      new Promise<number>((done, fail) => {
        const url = new URL(session.harness.url);
        request(
          { hostname: url.hostname, port: url.port, path: '/', headers: { Host: host } },
          (res) => {
            res.resume();
            done(res.statusCode ?? 0);
          },
        )
          .on('error', fail)
          .end();
      });
    const { port } = new URL(session.harness.url);
    expect(await statusFor(`127.0.0.1:${port}`)).toBe(200);
    expect(await statusFor(`localhost:${port}`)).toBe(200);
    expect(await statusFor(`rebound.example:${port}`)).toBe(403);
  });

  it('sends documents, scripts and answers uncompressed to a client that accepts compression', async () => {
    const encodingOf = (path: string, method = 'GET', body = '') =>
      new Promise<string | undefined>((done, fail) => {
        const url = new URL(session.harness.url);
        const headers = {
          'Accept-Encoding': 'gzip, deflate, br, zstd',
          'X-Tessaly-Token': session.harness.token,
        };
        request({ hostname: url.hostname, port: url.port, path, method, headers }, (res) => {
          res.resume();
          done(res.headers['content-encoding']);
        })
          .on('error', fail)
          .end(body);
      });
    const html = await (await fetch(session.harness.url + '/')).text();
    const script = /src="([^"]+\.js)"/.exec(html)?.[1];
    expect(script).toBeDefined();
    const call = JSON.stringify({ operation: 'greet', args: { name: 'x'.repeat(4096) } });
    expect([
      await encodingOf('/'),
      await encodingOf(script!),
      await encodingOf('/__tessaly/invoke', 'POST', call),
    ]).toEqual([undefined, undefined, undefined]);
  });
});

describe('interface settings', () => {
  it('hands the settings file to the page, defaults filling what it leaves out', async () => {
    const own = await startHarness({
      settings: { directoryBaseUrl: 'http://127.0.0.1:1', firebase: { apiKey: 'k' } },
    });
    try {
      const page = await session.browser.newPage();
      await page.goto(own.url + '/');
      const settings = await page.evaluate(
        () =>
          (window as unknown as { __TESSALY__: { settings: Record<string, unknown> } }).__TESSALY__
            .settings,
      );
      expect(settings).toEqual({
        ...settingsFor('http://127.0.0.1:47810', { directoryBaseUrl: 'http://127.0.0.1:1' }),
        firebase: { ...settingsFor('http://127.0.0.1:47810').firebase, apiKey: 'k' },
        whatsappAccessToken: 'local-standin-token',
      });
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('refuses to start on settings of the wrong type, naming the file but not the value', async () => {
    const start = startHarness({ settings: { whatsappAccessToken: 987654321 } });
    await expect(start).rejects.toThrow(
      /exited with 101: .*settings\.json.*"whatsappAccessToken" must be a text/s,
    );
    await expect(start).rejects.not.toThrow(/987654321/);
  });
});

describe('link-click handler', () => {
  // Each case: the anchor, the keys held, and whether the host takes the click.
  const cases = [
    {
      name: 'blank external https',
      attrs: { target: '_blank', href: 'https://example.com/a' },
      keys: [],
      host: true,
    },
    {
      name: 'ctrl on ordinary external',
      attrs: { href: 'https://example.com/b' },
      keys: ['Control'],
      host: true,
    },
    {
      name: 'blank mailto',
      attrs: { target: '_blank', href: 'mailto:ana@example.com' },
      keys: [],
      host: true,
    },
    {
      name: 'blank same origin',
      attrs: { target: '_blank', href: '/conf/list' },
      keys: [],
      host: false,
    },
    {
      name: 'blank file',
      attrs: { target: '_blank', href: 'file:///etc/hosts' },
      keys: [],
      host: false,
    },
    { name: 'ordinary external', attrs: { href: 'https://example.com/c' }, keys: [], host: false },
    {
      name: 'prevented by the page',
      attrs: { target: '_blank', href: 'https://example.com/d', 'data-prevent': '' },
      keys: [],
      host: false,
    },
  ] as const;

  it('hands external links to the opener and leaves the rest to the page', async () => {
    const page = await openPage('/');
    await page.evaluate(
      (anchors) => {
        const results: Record<string, boolean> = {};
        (window as unknown as { clickResults: typeof results }).clickResults = results;
        anchors.forEach(({ name, attrs }, i) => {
          const a = document.createElement('a');
          a.id = `link${i}`;
          a.textContent = name;
          a.style.display = 'block';
          for (const [k, v] of Object.entries(attrs)) a.setAttribute(k, v);
          // A span inside the anchor: the handler must find the anchor on the composed path.
          const inner = document.createElement('span');
          inner.textContent = ' (inner)';
          a.appendChild(inner);
          if ('data-prevent' in attrs) a.addEventListener('click', (e) => e.preventDefault());
          document.body.appendChild(a);
        });
        // Registered after the host's handler on the same target, so it runs after it: it notes
        // whether the host took the click, then keeps the browser from navigating.
        window.addEventListener('click', (e) => {
          const anchor = (e.target as Element).closest('a');
          if (anchor) results[anchor.textContent!.replace(' (inner)', '')] = e.defaultPrevented;
          e.preventDefault();
        });
      },
      cases.map(({ name, attrs }) => ({ name, attrs: { ...attrs } as Record<string, string> })),
    );

    for (const [i, c] of cases.entries()) {
      await page.click(`#link${i} span`, { modifiers: [...c.keys] });
    }
    const taken = await page.evaluate(
      () => (window as unknown as { clickResults: Record<string, boolean> }).clickResults,
    );
    expect(new URL(page.url()).origin).toBe(session.harness.url);
    // The default is prevented where the host took the click, or where the page did itself.
    const expectedPrevented = Object.fromEntries(
      cases.map((c) => [c.name, c.host || 'data-prevent' in c.attrs]),
    );
    expect(taken).toEqual(expectedPrevented);
    await expect
      .poll(async () => (await session.harness.openedUrls()).sort())
      .toEqual(
        cases
          .filter((c) => c.host)
          .map((c) => new URL(c.attrs.href).href)
          .sort(),
      );
    await page.close();
  });
});
