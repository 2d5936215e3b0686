// A small WebDriver client for WebKitGTK's driver (WebKitWebDriver), enough to drive the
// window's test build: start a session on a binary, run scripts, find and click elements.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { waitFor } from './wait';

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

export interface Driver {
  url: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

/** Starts WebKitWebDriver; the browsers it starts inherit env. */
export async function startDriver(env: NodeJS.ProcessEnv): Promise<Driver> {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const url = `http://127.0.0.1:${port}`;
  await waitFor('WebKitWebDriver to listen', async () => {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    return (
      (await fetch(`${url}/status`)
        .then((r) => r.ok)
        .catch(() => false)) || undefined
    );
  });
  return {
    url,
    process: child,
    stop: () =>
      new Promise((done) => {
        if (child.exitCode !== null || child.signalCode !== null) return done();
        child.once('exit', () => done());
        child.kill('SIGTERM');
      }),
  };
}

/** One WebDriver command: its answer's value, or an error naming the driver's error and message. */
export async function command<T>(method: string, url: string, body?: unknown): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok)
    throw new Error(`${method} ${url}: ${answer.value?.error}: ${answer.value?.message}`);
  return answer.value;
}

export const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class Session {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  /** Starts binary (with "--automation") and opens a session on its window. */
  static async start(driver: Driver, binary: string): Promise<Session> {
    const created = await command<{ sessionId: string }>('POST', `${driver.url}/session`, {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
      },
    });
    return new Session(`${driver.url}/session/${created.sessionId}`, created.sessionId);
  }

  url(): Promise<string> {
    return command('GET', `${this.base}/url`);
  }

  navigate(url: string): Promise<null> {
    return command('POST', `${this.base}/url`, { url });
  }

  /** Runs an async script body; the last argument is the callback that ends it. */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return command('POST', `${this.base}/execute/async`, { script, args });
  }

  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return command('POST', `${this.base}/execute/sync`, { script, args });
  }

  /** Calls a bridge operation through the page's script API: {value} or {error}. */
  invoke(operation: string, args: Record<string, unknown> = {}) {
    return this.executeAsync<{ value?: unknown; error?: string }>(
      `const done = arguments[arguments.length - 1];
       window.__TESSALY__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ value }), (error) => done({ error: String(error && error.message) }));`,
      [operation, args],
    );
  }

  async click(cssSelector: string): Promise<void> {
    const element = await command<Record<string, string>>('POST', `${this.base}/element`, {
      using: 'css selector',
      value: cssSelector,
    });
    await command('POST', `${this.base}/element/${element[ELEMENT]}/click`, {});
  }

  async end(): Promise<void> {
    await command('DELETE', this.base).catch(() => undefined);
  }
}
