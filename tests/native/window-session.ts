// The window's test build driven through WebKitGTK's WebDriver against fresh stand-in services,
// with its own temporary user folders: what a native test of the interface starts and stops.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { settingsFor, startStandin, type Standin } from '../support/services';
import { JourneyPage } from './journey-page';
import { Session, startDriver, type Driver } from './webdriver';

const repoRoot = resolve(__dirname, '../..');
const buildDir = process.env.TESSALY_BUILD_DIR ?? join(repoRoot, 'build/cmake');
const automationBin = join(buildDir, 'host/app/tessaly-automation');

export interface WindowSession {
  standin: Standin;
  driver: Driver;
  session: Session;
  page: JourneyPage;
  stop(): Promise<void>;
}

/**
 * Starts the stand-in services and the test build's window with settings that point at them.
 * `env` adds to the window's environment (e.g. TESSALY_TEST_SCRIPT).
 */
export async function startWindowSession(
  name: string,
  env: Record<string, string> = {},
): Promise<WindowSession> {
  const standin = await startStandin();
  const home = mkdtempSync(join(tmpdir(), `tessaly-${name}-`));
  const configHome = join(home, 'config');
  mkdirSync(join(configHome, 'com.tessaly.app'), { recursive: true });
  writeFileSync(
    join(configHome, 'com.tessaly.app/settings.json'),
    JSON.stringify(settingsFor(standin.url)),
  );
  const driver = await startDriver({
    ...process.env,
    XDG_CONFIG_HOME: configHome,
    XDG_DATA_HOME: join(home, 'data'),
    TESSALY_AUTOMATION_BIN: automationBin,
    TESSALY_EXIT_FILE: join(home, 'exit-status'),
    ...env,
  });
  const session = await Session.start(driver, join(__dirname, 'record-exit.sh'));
  return {
    standin,
    driver,
    session,
    page: new JourneyPage(driver, session),
    async stop() {
      await session.end();
      await driver.stop();
      await standin.stop();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

/** With TESSALY_JOURNEY_SHOTS naming a folder, writes a picture of the window there. */
export async function saveShot(page: JourneyPage, name: string): Promise<void> {
  const folder = process.env.TESSALY_JOURNEY_SHOTS;
  if (folder) writeFileSync(join(folder, `${name}.png`), await page.screenshot());
}
