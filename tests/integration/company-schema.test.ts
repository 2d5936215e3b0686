// The schema gate per company: two companies signing in one after the other on one installation
// (one local storage, one config folder), each saving a design, then a restart.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { installHarnessBridge, startHarness, type Harness } from '../support/services';
import { installMemoryLocalStorage } from './cloud-env';
import { runSchemaGate } from '@/storage/base-schema';
import { forgetLoadedDatabases } from '@/storage/sql-bridge';
import { DB_VERSION_KEY, SOFT_USER, writeSetting } from '@/storage/settings-store';
import {
  listPrintConfigs,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
} from '@/designer/print-config';

const FIRST = 'TessalyDemoCompany01';
const SECOND = 'TessalyDemoCompany02';

/** The installation's config folder, kept across the restart. */
const configHome = mkdtempSync(join(tmpdir(), 'tessaly-two-companies-'));
let harness: Harness;
/** The statements the interface sent since the last sign-in. */
let sent: string[] = [];

function useHarness(running: Harness) {
  harness = running;
  // A new host is met by a reloaded page, which has loaded no database yet.
  forgetLoadedDatabases();
  installHarnessBridge(harness, { defaultCompanyId: FIRST });
  const api = (
    globalThis as unknown as {
      __TESSALY__: { invoke: (op: string, args: { query?: string }) => Promise<unknown> };
    }
  ).__TESSALY__;
  const forward = api.invoke;
  api.invoke = (operation, args) => {
    if (args.query !== undefined) sent.push(args.query);
    return forward(operation, args);
  };
}

/** What signing in does to storage: the session user is stored, then the start-up gate runs. */
async function signInTo(companyId: string) {
  writeSetting(SOFT_USER, { id: `User of ${companyId}`, companyId });
  sent = [];
  await runSchemaGate();
}

async function saveDesign(configName: string) {
  const page = withPageId({ ...newPage(), configName });
  await savePrintConfig(page, [{ ...newComponent(), cname: 'Party Name', id: Date.now() }]);
}

const designNames = async () => (await listPrintConfigs()).map((config) => config.configName);

beforeAll(async () => {
  installMemoryLocalStorage();
  useHarness(await startHarness({ configHome }));
});

afterAll(async () => {
  await harness?.stop();
  rmSync(configHome, { recursive: true, force: true });
});

describe('schema gate for every company of an installation', () => {
  it('gives the first company its tables, and the second one too although the installation key is current', async () => {
    await signInTo(FIRST);
    await saveDesign('Invoice of the first');
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');

    await signInTo(SECOND);
    expect(sent.filter((query) => query.startsWith('CREATE'))).toHaveLength(2);
    await saveDesign('रसीद of the second');
    expect(await designNames()).toEqual(['रसीद of the second']);

    await signInTo(FIRST);
    expect(sent).toEqual(['PRAGMA user_version']);
    expect(await designNames()).toEqual(['Invoice of the first']);
  });

  it('after a restart, only reads the version and finds each company design', async () => {
    await harness.stop();
    useHarness(await startHarness({ configHome }));

    await signInTo(SECOND);
    expect(sent).toEqual(['PRAGMA user_version']);
    expect(await designNames()).toEqual(['रसीद of the second']);
    await saveDesign('Second design of the second');
    expect(await designNames()).toEqual(['रसीद of the second', 'Second design of the second']);
  });
});
