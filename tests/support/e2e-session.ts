// The one set-up of the end-to-end tests and the browser benchmarks: a stand-in with the demo
// data, a harness whose interface settings point at it, chromium, and (when asked) a page signed
// in with the demo account. Everything starts before the file's tests and stops after them.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { signInAsDemo } from './demo-session';
import {
  installHarnessBridge,
  settingsFor,
  startHarness,
  startStandin,
  type Harness,
  type Standin,
} from './services';
import { installMemoryLocalStorage } from '../integration/cloud-env';
import { createBaseTables } from '@/storage/base-schema';

export interface E2eOptions {
  /** The stand-in's seed file; null for none; default the demo seed. */
  seed?: string | null;
  /** Without a stand-in, the harness gets these settings (none: its built-in defaults). */
  standin?: false;
  /** The stand-in answers the shared collections to signed-in members only (--require-auth). */
  requireAuth?: boolean;
  /** Settings of a harness without a stand-in, or overrides of the stand-in's settings. */
  settings?: Record<string, unknown>;
  /** A page of this size is opened before the tests; without it the tests open their own. */
  viewport?: { width: number; height: number };
  /** With a page: sign the demo account in on it before the tests. */
  signIn?: boolean;
  /** How long the sign-in may take (the machine may be busy). */
  signInTimeout?: number;
  /** Runs on the new config home before the harness starts, e.g. to put a database there. */
  prepare?: (configHome: string) => void;
  /**
   * The tests' own process stores designs and records through the harness's bridge, as the
   * interface does: the base tables are made before the tests.
   */
  storeThroughBridge?: boolean;
}

export interface E2eSession {
  /** Absent when started with `standin: false`. */
  standin: Standin;
  harness: Harness;
  browser: Browser;
  /** The page opened for the given viewport. */
  page: Page;
  /** The harness's config home, kept across restarts and removed at the end. */
  configHome: string;
  /** The settings the harness was started with. */
  settings: Record<string, unknown> | undefined;
  /** Signs the demo account in on the session's page (or the given one); resolves on the dashboard. */
  signIn(page?: Page): Promise<void>;
  /** Stops the harness and starts it again at the same address on the same databases. */
  restartHarness(): Promise<Harness>;
  /**
   * Another installation: a harness with the same settings on a config home of its own, stopped
   * and removed with the session.
   */
  otherInstallation(): Promise<Harness>;
}

/**
 * Registers the session's start before the file's tests and its stop after them; the returned
 * object's fields are set once started.
 */
export function e2eSession(options: E2eOptions = {}): E2eSession {
  const others: Harness[] = [];
  const session = {
    async signIn(page?: Page) {
      await signInAsDemo(page ?? session.page, session.harness.url, options.signInTimeout);
    },
    async restartHarness() {
      const port = Number(new URL(session.harness.url).port);
      await session.harness.stop();
      session.harness = await startHarness({ configHome: session.configHome, port });
      if (options.storeThroughBridge) installHarnessBridge(session.harness, session.settings ?? {});
      return session.harness;
    },
    async otherInstallation() {
      const other = await startHarness({ settings: session.settings });
      others.push(other);
      return other;
    },
  } as E2eSession;

  beforeAll(async () => {
    if (options.standin !== false) {
      session.standin = await startStandin({
        seed: options.seed,
        requireAuth: options.requireAuth,
      });
      session.settings = settingsFor(session.standin.url, options.settings);
    } else {
      session.settings = options.settings;
    }
    session.configHome = mkdtempSync(join(tmpdir(), 'tessaly-e2e-'));
    options.prepare?.(session.configHome);
    session.harness = await startHarness({
      settings: session.settings,
      configHome: session.configHome,
    });
    if (options.storeThroughBridge) {
      installMemoryLocalStorage();
      installHarnessBridge(session.harness, session.settings ?? {});
      await createBaseTables();
    }
    session.browser = await launchChromium();
    if (options.viewport) {
      session.page = await session.browser.newPage({ viewport: options.viewport });
      if (options.signIn) await session.signIn();
    }
  });

  afterAll(async () => {
    await session.browser?.close();
    await Promise.all([session.harness, ...others].map((harness) => harness?.stop()));
    await session.standin?.stop();
    if (session.configHome) rmSync(session.configHome, { recursive: true, force: true });
  });

  return session;
}
