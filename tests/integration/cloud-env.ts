// Test support for the cloud client integration tests: the page's script API and Web Storage
// in node, a seed of accounts and documents, and a fetch wrapper that records what was sent.
import { createServer } from 'node:net';
import { join } from 'node:path';
import { settingsFor } from '../support/services';

export const cloudSeed = join(__dirname, 'fixtures/cloud-seed.json');

/** Node has no Web Storage; the settings store needs only these calls. */
export function installMemoryLocalStorage(): void {
  const items = new Map<string, string>();
  (globalThis as { localStorage?: unknown }).localStorage = {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, String(value)),
    removeItem: (key: string) => void items.delete(key),
    clear: () => items.clear(),
  };
}

/** Installs window.__TESSALY__ with settings pointing at the stand-in (plus overrides). */
export function installCloudSettings(
  standinUrl: string,
  overrides: Record<string, unknown> = {},
): void {
  (globalThis as { window?: unknown }).window ??= globalThis;
  (globalThis as unknown as { __TESSALY__: unknown }).__TESSALY__ = {
    label: 'main',
    settings: settingsFor(standinUrl, overrides),
    invoke: () => Promise.reject(new Error('no host in the cloud tests')),
  };
}

/** An address on loopback where nothing listens: a port that was free and has been closed. */
export async function closedPortUrl(): Promise<string> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return `http://127.0.0.1:${port}`;
}

export interface SentRequest {
  url: string;
  headers: Record<string, string>;
  body: string;
}

/**
 * Wraps the global fetch so each POST (every request the cloud clients make) is recorded before
 * it goes out; the tests' own GETs of the stand-in pass unrecorded. `restore` undoes it.
 */
export function recordRequests(): { sent: SentRequest[]; restore(): void } {
  const original = globalThis.fetch;
  const sent: SentRequest[] = [];
  globalThis.fetch = (input: string | URL | Request, init: RequestInit = {}) => {
    if (init.method === 'POST')
      sent.push({
        url: String(input instanceof Request ? input.url : input),
        headers: { ...(init.headers as Record<string, string>) },
        body: String(init.body ?? ''),
      });
    return original(input, init);
  };
  return { sent, restore: () => void (globalThis.fetch = original) };
}
