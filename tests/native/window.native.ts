// The real main window under Xvfb + openbox: the product binary for what a user does to the
// window, and the automation test build driven through WebKitGTK's WebDriver for the page.
import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { waitFor } from './wait';
import { Session, startDriver, type Driver } from './webdriver';
import {
  geometry,
  isMaximizedByWm,
  pressKeys,
  property,
  screenSize,
  visibleWindowsOf,
} from './x11';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const productBin = join(buildDir, 'host/app/tessaly');
const automationBin = join(buildDir, 'host/app/tessaly-automation');

function userHome() {
  const home = mkdtempSync(join(tmpdir(), 'tessaly-native-'));
  return {
    home,
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
    } as NodeJS.ProcessEnv & { XDG_CONFIG_HOME: string; XDG_DATA_HOME: string },
  };
}

function exitOf(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((done) => child.once('exit', (code) => done(code)));
}

/**
 * Presses Alt+F4 on the window and answers the process's exit status. A key press the window
 * manager lost (it happens on a loaded display) is pressed again, as a user would.
 */
async function closeWithAltF4(window: string, child: ChildProcess): Promise<number | null> {
  const exited = exitOf(child);
  for (let attempt = 0; attempt < 3 && child.exitCode === null; attempt += 1) {
    if (visibleWindowsOf(child.pid!).includes(window)) pressKeys(window, 'alt+F4');
    const outcome = await Promise.race([
      exited.then(() => 'exited' as const),
      new Promise<'waiting'>((done) => setTimeout(() => done('waiting'), 10_000)),
    ]);
    if (outcome === 'exited') break;
  }
  return exited;
}

/** The one window of a process, once shown, after checking its title. */
async function windowOf(pid: number): Promise<string> {
  const id = await waitFor('the window to be shown', () => visibleWindowsOf(pid)[0]);
  expect(property(id, 'WM_NAME')).toBe('WM_NAME(STRING) = "tessaly"');
  return id;
}

describe('the product window', () => {
  it('opens frameless, titled "tessaly", and Alt+F4 ends the process with status 0', async () => {
    const { home, env } = userHome();
    const child = spawn(productBin, [], { env, stdio: 'ignore' });
    try {
      const id = await windowOf(child.pid!);
      expect(property(id, '_NET_FRAME_EXTENTS')).toMatch(/= 0, 0, 0, 0$/);
      // Decorations off: the motif hints carry the decorations flag with no decoration.
      expect(property(id, '_MOTIF_WM_HINTS')).toMatch(/= 0x2, 0x0,/);
      expect(await closeWithAltF4(id, child)).toBe(0);
    } finally {
      child.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true });
    }
  });

  it('without a display ends with status 101 and says why', async () => {
    const { home, env } = userHome();
    const { DISPLAY: _display, WAYLAND_DISPLAY: _wayland, ...noDisplay } = env;
    const child = spawn(productBin, [], { env: noDisplay, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr!.on('data', (d) => (stderr += String(d)));
    try {
      expect(await exitOf(child)).toBe(101);
      expect(stderr).toContain(
        'an error occurred while running the application: cannot open the display',
      );
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it('refuses a second start on the same data folder in a dialog, then ends with status 101', async () => {
    const { home, env } = userHome();
    const first = spawn(productBin, [], { env, stdio: 'ignore' });
    let second: ChildProcess | undefined;
    try {
      const firstWindow = await windowOf(first.pid!);
      second = spawn(productBin, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      let stderr = '';
      second.stderr!.on('data', (d) => (stderr += String(d)));
      const dialog = await windowOf(second.pid!);
      expect(property(dialog, '_NET_WM_WINDOW_TYPE')).toContain('_NET_WM_WINDOW_TYPE_DIALOG');
      // The same words on standard error, for whoever started it from a terminal.
      await waitFor('the refusal on standard error', () =>
        stderr.includes('tessaly: ') ? true : undefined,
      );
      expect(stderr).toContain(
        `the program is already running with the data folder ${join(env.XDG_CONFIG_HOME, 'com.tessaly.app')}`,
      );
      pressKeys(dialog, 'Return');
      expect(await exitOf(second)).toBe(101);
      // The first window goes on, and closes as usual.
      expect(await closeWithAltF4(firstWindow, first)).toBe(0);
    } finally {
      first.kill('SIGKILL');
      second?.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true });
    }
  });

  it('refuses to start on a bad settings file: status 101, the file named, no value shown', async () => {
    const { home, env } = userHome();
    mkdirSync(join(env.XDG_CONFIG_HOME, 'com.tessaly.app'), { recursive: true });
    writeFileSync(
      join(env.XDG_CONFIG_HOME, 'com.tessaly.app/settings.json'),
      '{"whatsappAccessToken": 4242}',
    );
    const child = spawn(productBin, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr!.on('data', (d) => (stderr += String(d)));
    try {
      expect(await exitOf(child)).toBe(101);
      expect(stderr).toContain('settings.json');
      expect(stderr).toContain('"whatsappAccessToken" must be a text');
      expect(stderr).not.toContain('4242');
      expect(visibleWindowsOf(child.pid!)).toEqual([]);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});

/** Makes record-url.sh the desktop's default handler of https and mailto addresses for env. */
function installUrlRecorder(env: { XDG_CONFIG_HOME: string; XDG_DATA_HOME: string }) {
  mkdirSync(join(env.XDG_DATA_HOME, 'applications'), { recursive: true });
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(env.XDG_DATA_HOME, 'applications/tessaly-test-opener.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Address recorder',
      `Exec=${join(__dirname, 'record-url.sh')} %u`,
      'MimeType=x-scheme-handler/https;x-scheme-handler/mailto;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/https=tessaly-test-opener.desktop',
      'x-scheme-handler/mailto=tessaly-test-opener.desktop',
      '',
    ].join('\n'),
  );
}

describe('the window driven through WebDriver', () => {
  let driver: Driver;
  let session: Session;
  let window: string;
  const { home, env } = userHome();
  const exitFile = join(home, 'exit-status');
  const openedUrls = join(home, 'opened-urls');

  beforeAll(async () => {
    installUrlRecorder(env);
    driver = await startDriver({
      ...env,
      TESSALY_AUTOMATION_BIN: automationBin,
      TESSALY_EXIT_FILE: exitFile,
      TESSALY_OPENED_URLS: openedUrls,
    });
    session = await Session.start(driver, join(__dirname, 'record-exit.sh'));
    const pid = await waitFor('the test build to start', () =>
      existsSync(`${exitFile}.pid`)
        ? Number(readFileSync(`${exitFile}.pid`, 'utf8')) || undefined
        : undefined,
    );
    window = await windowOf(pid);
  });

  afterAll(async () => {
    await session?.end();
    await driver?.stop();
    rmSync(home, { recursive: true, force: true });
  });

  it('loads the document at the root of the local origin and reaches the bridge', async () => {
    const first = await session.execute<string>(
      "return performance.getEntriesByType('navigation')[0].name",
    );
    expect(first).toBe('tessaly://app/');
    expect(
      await session.execute(
        'return [window.__TESSALY__.label, window.__TESSALY__.settings.defaultCompanyId]',
      ),
    ).toEqual(['main', 'TessalyDemoCompany01']);

    expect((await session.invoke('greet', { name: 'Ana' })).value).toEqual(
      expect.stringContaining('Ana'),
    );
    const db = 'sqlite:native.db';
    expect(await session.invoke('plugin:sql|load', { db })).toEqual({ value: db });
    await session.invoke('plugin:sql|execute', {
      db,
      query: 'CREATE TABLE t (id INTEGER, name TEXT)',
      values: [],
    });
    expect(
      await session.invoke('plugin:sql|execute', {
        db,
        query: 'INSERT INTO t VALUES (?, ?)',
        values: [1, 'a'],
      }),
    ).toEqual({ value: [1, 1] });
    expect(
      await session.invoke('plugin:sql|select', { db, query: 'SELECT * FROM t', values: [] }),
    ).toEqual({ value: [{ id: 1, name: 'a' }] });
    expect(existsSync(join(env.XDG_CONFIG_HOME, 'com.tessaly.app/native.db'))).toBe(true);
    expect(await session.invoke('plugin:window|set_title', { label: 'main', value: 'x' })).toEqual({
      error: 'Command plugin:window|set_title not allowed by ACL',
    });
  });

  it('acts the window operations on the real window', async () => {
    expect(await session.invoke('plugin:window|maximize', { label: 'main' })).toEqual({
      value: null,
    });
    await waitFor('maximized', () => isMaximizedByWm(window) || undefined);
    expect(await session.invoke('plugin:window|is_maximized', { label: 'main' })).toEqual({
      value: true,
    });
    expect(geometry(window)).toMatchObject(screenSize());

    // Restored the way the interface's title bar does it: size and centre sent together.
    await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const api = window.__TESSALY__;
      Promise.all([
        api.invoke('plugin:window|set_size', { label: 'main', value: { Logical: { width: 1024, height: 600 } } }),
        api.invoke('plugin:window|center', { label: 'main' }),
      ]).then(done, (error) => done(String(error)));`);
    const screen = screenSize();
    const centred = { x: (screen.width - 1024) / 2, y: (screen.height - 600) / 2 };
    await waitFor(
      '1024 x 600 at the centre',
      () => {
        const g = geometry(window);
        const placed =
          g.width === 1024 &&
          g.height === 600 &&
          Math.abs(g.x - centred.x) <= 1 &&
          Math.abs(g.y - centred.y) <= 1;
        return (placed && !isMaximizedByWm(window)) || undefined;
      },
      10_000,
    );
    expect(await session.invoke('plugin:window|is_maximized', { label: 'main' })).toEqual({
      value: false,
    });
    expect(property(window, '_NET_FRAME_EXTENTS')).toMatch(/= 0, 0, 0, 0$/);

    // Centring a window that was moved away brings it back.
    execFileSync('xdotool', ['windowmove', window, '0', '0']);
    await waitFor('moved away', () => geometry(window).x === 0 || undefined);
    await session.invoke('plugin:window|center', { label: 'main' });
    await waitFor('centred again', () => {
      const g = geometry(window);
      return (Math.abs(g.x - centred.x) <= 1 && Math.abs(g.y - centred.y) <= 1) || undefined;
    });
  });

  it('takes clicks in the page and keeps the zoom level at 1 against keys and wheel', async () => {
    await session.execute(`
      const button = document.createElement('button');
      button.id = 'native-probe';
      button.textContent = 'probe';
      button.style.cssText = 'position:fixed;left:40px;top:40px;z-index:99999;width:120px;height:40px';
      window.__probeClicks = 0;
      button.addEventListener('click', () => window.__probeClicks++);
      document.body.appendChild(button);`);
    await session.click('#native-probe');
    expect(await session.execute('return window.__probeClicks')).toBe(1);

    const width = await session.execute<number>('return window.innerWidth');
    pressKeys(window, 'ctrl+plus', 'ctrl+equal', 'ctrl+KP_Add');
    execFileSync('xdotool', [
      'mousemove',
      '--window',
      window,
      '300',
      '300',
      'keydown',
      'ctrl',
      'click',
      '--repeat',
      '3',
      '4',
      'keyup',
      'ctrl',
    ]);
    await session.execute('return 1'); // a round trip after the input events
    expect(await session.execute('return window.innerWidth')).toBe(width);
  });

  it('hands a click on an external link to the desktop default handler and stays on the page', async () => {
    await session.execute(`
      const link = document.createElement('a');
      link.id = 'native-external';
      link.href = 'https://example.com/from-the-window';
      link.target = '_blank';
      link.textContent = 'external';
      link.style.cssText = 'position:fixed;left:40px;top:120px;z-index:99999;font-size:24px';
      document.body.appendChild(link);`);
    const before = await session.url();
    await session.click('#native-external');
    const opened = await waitFor('the address to be opened', () =>
      existsSync(openedUrls) ? readFileSync(openedUrls, 'utf8').trim() || undefined : undefined,
    );
    expect(opened).toBe('https://example.com/from-the-window');
    expect(await session.url()).toBe(before);
  });

  it('minimizes the window: the page becomes hidden', async () => {
    await session.invoke('plugin:window|minimize', { label: 'main' });
    await waitFor(
      'the page hidden',
      async () =>
        (await session.execute('return document.visibilityState')) === 'hidden' || undefined,
    );
  });

  it('closes through the bridge, and the process ends with status 0', async () => {
    await session
      .executeAsync(
        `
      const done = arguments[arguments.length - 1];
      window.__TESSALY__.invoke('plugin:window|close', { label: 'main' }); setTimeout(done, 0);`,
      )
      .catch(() => undefined);
    const status = await waitFor('the exit status', () =>
      existsSync(exitFile) ? readFileSync(exitFile, 'utf8').trim() || undefined : undefined,
    );
    expect(status).toBe('0');
  });
});

// WebKit ignores window.print() in a page under automation, so the page script that prints is
// handed to the test build through TESSALY_TEST_SCRIPT instead of through WebDriver.
describe('printing from the window', () => {
  const pageScript = `window.addEventListener('load', () => setTimeout(() => {
    document.documentElement.innerHTML =
      '<head><style>html,body{margin:0;padding:0}</style></head><body>' +
      '<div style="position:relative;width:100mm;height:50mm;overflow:hidden">' +
      '<span style="position:absolute;left:20mm;top:10mm;font:12px sans-serif">LEFTMARK</span>' +
      '<span style="position:absolute;left:80mm;top:10mm;font:12px sans-serif">RIGHTMARK</span>' +
      '</div></body>';
    window.__TESSALY__.invoke('plugin:print|set_paper_size', { widthMm: 100, heightMm: 50 })
      .then(() => window.print());
  }, 300));`;

  it('prints a page box on paper of its own size at scale 1 from the paper corner', async () => {
    const { home, env } = userHome();
    const pdfFile = join(home, 'printed.pdf');
    const child = spawn(automationBin, [], {
      env: { ...env, TESSALY_TEST_PRINT_PDF: pdfFile, TESSALY_TEST_SCRIPT: pageScript },
      stdio: 'ignore',
    });
    try {
      const info = await waitFor('the printed PDF', () => {
        if (!existsSync(pdfFile) || statSync(pdfFile).size === 0) return undefined;
        return execFileSync('pdfinfo', [pdfFile], {
          encoding: 'utf8',
          stdio: ['ignore', 'pipe', 'ignore'],
        });
      });
      const mmToPt = (mm: number) => (mm * 72) / 25.4;
      const [, w, h] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
      expect(Number(w)).toBeCloseTo(mmToPt(100), 0);
      expect(Number(h)).toBeCloseTo(mmToPt(50), 0);
      expect(info).toMatch(/Pages:\s+1\n/);

      const boxes = execFileSync('pdftotext', ['-bbox', pdfFile, '-'], { encoding: 'utf8' });
      const xMin = (word: string) =>
        Number(new RegExp(`xMin="([\\d.]+)"[^>]*>${word}<`).exec(boxes)![1]);
      // 20 mm from the paper's edge, and 60 mm between the marks: no margin, no scaling.
      expect(Math.abs(xMin('LEFTMARK') - mmToPt(20))).toBeLessThan(1.5);
      expect(Math.abs(xMin('RIGHTMARK') - xMin('LEFTMARK') - mmToPt(60))).toBeLessThan(1);

      expect(await closeWithAltF4(await windowOf(child.pid!), child)).toBe(0);
    } finally {
      child.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('the web view profile', () => {
  // Run 1 stores a value in local storage; run 2, on the same per-user folders, copies what it
  // finds into a company database through the bridge. Each run closes its window itself.
  const storeThenClose = `window.addEventListener('load', () => setTimeout(async () => {
    localStorage.setItem('tessaly.probe', 'kept across runs');
    window.__TESSALY__.invoke('plugin:window|close', { label: 'main' });
  }, 300));`;
  const reportThenClose = `window.addEventListener('load', () => setTimeout(async () => {
    const api = window.__TESSALY__;
    const db = 'sqlite:probe.db';
    await api.invoke('plugin:sql|load', { db });
    await api.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE found (value TEXT)', values: [] });
    await api.invoke('plugin:sql|execute', { db, query: 'INSERT INTO found VALUES (?)', values: [String(localStorage.getItem('tessaly.probe'))] });
    api.invoke('plugin:window|close', { label: 'main' });
  }, 300));`;

  it('keeps local storage from run to run in the per-user data folder', async () => {
    const { home, env } = userHome();
    try {
      for (const script of [storeThenClose, reportThenClose]) {
        const child = spawn(automationBin, [], {
          env: { ...env, TESSALY_TEST_SCRIPT: script },
          stdio: 'ignore',
        });
        expect(await exitOf(child)).toBe(0);
      }
      const found = execFileSync(
        'sqlite3',
        [join(env.XDG_CONFIG_HOME, 'com.tessaly.app/probe.db'), 'SELECT value FROM found'],
        {
          encoding: 'utf8',
        },
      );
      expect(found.trim()).toBe('kept across runs');
      expect(existsSync(join(env.XDG_DATA_HOME, 'com.tessaly.app/webview/data'))).toBe(true);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('statements that could hold a database', () => {
  const neverEnding =
    'WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) AS n FROM r';
  // Sends a query holding a NUL, then a normal one on the same database, and writes both answers
  // to a second database; then starts a statement that never ends on the first.
  const probe = `window.addEventListener('load', () => setTimeout(async () => {
    const api = window.__TESSALY__;
    const outcome = (call) => call.then((value) => ({ value }), (error) => ({ error: String(error && error.message) }));
    const db = 'sqlite:Company2.db';
    await api.invoke('plugin:sql|load', { db });
    const nul = await outcome(api.invoke('plugin:sql|select', { db, query: 'SELECT 1;\\u0000 DROP TABLE x', values: [] }));
    const normal = await outcome(api.invoke('plugin:sql|select', { db, query: 'SELECT 2 AS two', values: [] }));
    const report = 'sqlite:report.db';
    await api.invoke('plugin:sql|load', { db: report });
    await api.invoke('plugin:sql|execute', { db: report, query: 'CREATE TABLE report (answers TEXT)', values: [] });
    await api.invoke('plugin:sql|execute', { db: report, query: 'INSERT INTO report VALUES (?)', values: [JSON.stringify({ nul, normal })] });
    api.invoke('plugin:sql|select', { db, query: ${JSON.stringify(neverEnding)}, values: [] });
  }, 300));`;

  it('refuses a NUL, answers the next statement, and closing ends the process while a statement runs', async () => {
    const { home, env } = userHome();
    const child = spawn(automationBin, [], {
      env: { ...env, TESSALY_TEST_SCRIPT: probe },
      stdio: 'ignore',
    });
    const reportFile = join(env.XDG_CONFIG_HOME, 'com.tessaly.app/report.db');
    try {
      const window = await windowOf(child.pid!);
      const answers = await waitFor('the answers', () => {
        try {
          return (
            execFileSync('sqlite3', [reportFile, 'SELECT answers FROM report'], {
              encoding: 'utf8',
              stdio: ['ignore', 'pipe', 'ignore'],
            }).trim() || undefined
          );
        } catch {
          return undefined;
        }
      });
      expect(JSON.parse(answers)).toEqual({
        nul: { error: 'The statement text contains a NUL character' },
        normal: { value: [{ two: 2 }] },
      });

      const closing = Date.now();
      const status = await closeWithAltF4(window, child);
      const elapsed = Date.now() - closing;
      console.log(`the process ended ${elapsed} ms after the window was closed`);
      expect(status).toBe(0);
      // The host's own limit would end the statement 30 s after it began: an end well before that
      // is the close interrupting it (under 2 s is what it takes; 20 s leaves room for a lost key
      // press pressed again and a loaded machine).
      expect(elapsed).toBeLessThan(20_000);
    } finally {
      child.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('a web process that dies', () => {
  // Each load of the page adds a row to a company database, through the bridge.
  const countLoads = `window.addEventListener('load', async () => {
    const api = window.__TESSALY__;
    const db = 'sqlite:loads.db';
    await api.invoke('plugin:sql|load', { db });
    await api.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE IF NOT EXISTS loads (at INTEGER)', values: [] });
    await api.invoke('plugin:sql|execute', { db, query: 'INSERT INTO loads VALUES (?)', values: [Date.now()] });
  });`;

  /** Process ids below pid whose command name starts with name. */
  function descendantsNamed(pid: number, name: string): number[] {
    const table = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,comm='], { encoding: 'utf8' })
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .filter((cols) => cols.length >= 3)
      .map(([p, pp, comm]) => ({ pid: Number(p), ppid: Number(pp), comm }));
    const below = new Set([pid]);
    for (let grew = true; grew;) {
      grew = false;
      for (const row of table) {
        if (below.has(row.ppid) && !below.has(row.pid)) {
          below.add(row.pid);
          grew = true;
        }
      }
    }
    return table
      .filter((row) => below.has(row.pid) && row.pid !== pid && row.comm.startsWith(name))
      .map((r) => r.pid);
  }

  it('is replaced and the page loaded again', async () => {
    const { home, env } = userHome();
    const child = spawn(automationBin, [], {
      env: { ...env, TESSALY_TEST_SCRIPT: countLoads },
      stdio: 'ignore',
    });
    const loads = () => {
      try {
        const db = join(env.XDG_CONFIG_HOME, 'com.tessaly.app/loads.db');
        return Number(
          execFileSync('sqlite3', [db, 'SELECT COUNT(*) FROM loads'], {
            encoding: 'utf8',
            stdio: ['ignore', 'pipe', 'ignore'],
          }),
        );
      } catch {
        return 0;
      }
    };
    try {
      await waitFor('the first load', () => loads() === 1 || undefined);
      // ps shows the first 15 characters of a command name.
      const webProcess = await waitFor(
        'the web process',
        () => descendantsNamed(child.pid!, 'WebKitWebProces')[0],
      );
      process.kill(webProcess, 'SIGKILL');
      await waitFor('the second load', () => loads() === 2 || undefined);
      expect(await closeWithAltF4(await windowOf(child.pid!), child)).toBe(0);
    } finally {
      child.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true });
    }
  });
});
