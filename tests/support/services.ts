// Starts the real C++ processes that the integration and end-to-end tests talk to: the stand-in
// services and the loopback test harness, each on a free port with its own temporary folders.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { TEST_SETTINGS } from '../../ui/testing/fake-host';

export const repoRoot = resolve(__dirname, '../..');
export const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
export const harnessBin = join(buildDir, 'host/harness/tessaly-harness');
export const standinBin = join(buildDir, 'cloud-standin/tessaly-standin');
/** The one launcher of the stand-in services, shared with the run scripts. */
export const standinScript = join(repoRoot, 'scripts/standin.sh');
export const demoSeed = join(repoRoot, 'cloud-standin/seed/demo.json');
export const standinToken = 'test-whatsapp-token';

export interface Running {
  url: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

export interface Harness extends Running {
  token: string;
  /** The XDG config home the harness runs with; databases live in <configHome>/com.tessaly.app. */
  configHome: string;
  /** Calls a bridge operation the way the page does. Rejects with the host's message. */
  invoke<T = unknown>(operation: string, args?: Record<string, unknown>): Promise<T>;
  windowOps(): Promise<Array<Record<string, unknown>>>;
  openedUrls(): Promise<string[]>;
  /** Every operation the host offers, with its group (null for the application's commands). */
  offeredOperations(): Promise<Array<{ operation: string; group: string | null }>>;
}

export interface Standin extends Running {
  dataFile: string;
}

function firstLine(child: ChildProcess, what: string): Promise<Record<string, string>> {
  return new Promise((resolveLine, reject) => {
    let stderr = '';
    child.stderr?.on('data', (d) => (stderr += String(d)));
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => reject(new Error(`${what} did not start: ${stderr}`)), 20_000);
    lines.once('line', (line) => {
      clearTimeout(timer);
      try {
        resolveLine(JSON.parse(line));
      } catch {
        reject(new Error(`${what} printed an unexpected first line: ${line}`));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}: ${stderr}`));
    });
  });
}

function stopper(child: ChildProcess, cleanup: () => void): () => Promise<void> {
  return () =>
    new Promise((done) => {
      if (child.exitCode !== null || child.signalCode !== null) {
        cleanup();
        done();
        return;
      }
      child.once('exit', () => {
        cleanup();
        done();
      });
      child.kill('SIGTERM');
    });
}

export interface StandinOptions {
  seed?: string | null; // a seed file; null for none; default the demo seed
  whatsappToken?: string;
  /** Web origins allowed besides the window's and the loopback pages' (--allow-origin). */
  allowOrigins?: string[];
  /** TESSALY/{company}/SYNC_* for signed-in members only (--require-auth). */
  requireAuth?: boolean;
  /** Serve the test faults at /__standin/faults (--allow-faults). */
  allowFaults?: boolean;
}

export async function startStandin(options: StandinOptions = {}): Promise<Standin> {
  const dir = mkdtempSync(join(tmpdir(), 'tessaly-standin-'));
  const dataFile = join(dir, 'standin.db');
  const seed = options.seed === undefined ? demoSeed : options.seed;
  const args = [standinScript, '--bin', standinBin, '--port', '0', '--data', dataFile];
  args.push(...(seed ? ['--seed', seed] : ['--no-seed']), '--');
  for (const origin of options.allowOrigins ?? []) args.push('--allow-origin', origin);
  if (options.requireAuth) args.push('--require-auth');
  if (options.allowFaults) args.push('--allow-faults');
  // The token travels in the environment: a command line is readable by every user.
  const env = {
    ...process.env,
    TESSALY_STANDIN_WHATSAPP_TOKEN: options.whatsappToken ?? standinToken,
  };
  const child = spawn('bash', args, { stdio: ['ignore', 'pipe', 'pipe'], env });
  const ready = await firstLine(child, 'tessaly-standin');
  return {
    url: ready.url,
    dataFile,
    process: child,
    stop: stopper(child, () => rmSync(dir, { recursive: true, force: true })),
  };
}

/** Interface settings that point every remote service at the given stand-in. */
export function settingsFor(standinUrl: string, overrides: Record<string, unknown> = {}) {
  return {
    ...TEST_SETTINGS,
    directoryBaseUrl: standinUrl,
    firestoreEmulatorHost: new URL(standinUrl).host,
    whatsappBaseUrl: standinUrl,
    whatsappAccessToken: standinToken,
    ...overrides,
  };
}

export interface HarnessOptions {
  /** Written as settings.json before start; omitted = no file (the built-in defaults). */
  settings?: Record<string, unknown>;
  /** Reuse a config home (e.g. to restart on the same databases). */
  configHome?: string;
  /** Listen on this port (e.g. a restart at the same address, so the page keeps its origin); 0 = any free port. */
  port?: number;
  /** Further command-line options, e.g. ['--answer-wait', '1']. */
  args?: string[];
}

export async function startHarness(options: HarnessOptions = {}): Promise<Harness> {
  const ownHome = !options.configHome;
  const configHome = options.configHome ?? mkdtempSync(join(tmpdir(), 'tessaly-config-'));
  if (options.settings) {
    mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
    writeFileSync(
      join(configHome, 'com.tessaly.app/settings.json'),
      JSON.stringify(options.settings),
    );
  }
  const child = spawn(harnessBin, ['--port', String(options.port ?? 0), ...(options.args ?? [])], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
  });
  const ready = await firstLine(child, 'tessaly-harness');
  const { url, token } = ready;
  const get = async (path: string) => {
    const res = await fetch(url + path, { headers: { 'X-Tessaly-Token': token } });
    if (!res.ok) throw new Error(`${path}: HTTP ${res.status}`);
    return res.json();
  };
  return {
    url,
    token,
    configHome,
    process: child,
    async invoke<T>(operation: string, args: Record<string, unknown> = {}) {
      const res = await fetch(url + '/__tessaly/invoke', {
        method: 'POST',
        headers: { 'X-Tessaly-Token': token, 'Content-Type': 'application/json' },
        body: JSON.stringify({ operation, args }),
      });
      const answer = (await res.json()) as { ok: boolean; value?: T; message?: string };
      if (!answer.ok) throw new Error(answer.message);
      return answer.value as T;
    },
    windowOps: () => get('/__tessaly/window-ops'),
    openedUrls: () => get('/__tessaly/opened-urls'),
    offeredOperations: () => get('/__tessaly/operations'),
    stop: stopper(child, () => {
      if (ownHome) rmSync(configHome, { recursive: true, force: true });
    }),
  };
}

/**
 * Installs window.__TESSALY__ in this (node) process so that interface modules run against the
 * real C++ bridge through a harness, the way they do in the page.
 */
export function installHarnessBridge(harness: Harness, settings: Record<string, unknown>) {
  (globalThis as Record<string, unknown>).window ??= globalThis;
  (globalThis as unknown as { __TESSALY__: unknown }).__TESSALY__ = {
    label: 'main',
    settings,
    invoke: (operation: string, args: Record<string, unknown>) => harness.invoke(operation, args),
  };
}

/** Queues the answers of the harness's next file dialogs, in order (null: cancelled). */
export async function queueDialogAnswers(
  harness: Harness,
  answers: (string | null)[],
): Promise<void> {
  const res = await fetch(`${harness.url}/__tessaly/dialog-answers`, {
    method: 'POST',
    headers: { 'X-Tessaly-Token': harness.token, 'Content-Type': 'application/json' },
    body: JSON.stringify(answers),
  });
  if (res.status !== 200) throw new Error(`The dialog answers were refused: ${res.status}`);
}
