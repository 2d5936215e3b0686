// Test support for sharing between desks: each desk is a harness of its own (its own data
// folder) with its own engine; `on` points the interface's bridge and session at one desk.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { installHarnessBridge, startHarness, type Harness } from '../support/services';
import { restTransport, type FirestoreTransport } from '@/cloud/firestore-rest';
import { signInForSync, syncTokenSource } from '@/cloud/sync-sign-in';
import { selectSql } from '@/storage/company-db';
import { forgetLoadedDatabases } from '@/storage/sql-bridge';
import { SOFT_USER, writeSetting } from '@/storage/settings-store';
import {
  getPrintComponents,
  newComponent,
  newPage,
  savePrintConfig,
  withPageId,
  type PrintComponent,
} from '@/designer/print-config';
import { saveRecord, type RecordRow } from '@/records/record-tables';
import type { SyncEngine } from '@/sync/sync-engine';

export interface SyncDesk {
  harness: Harness;
  engine: SyncEngine;
  /** The company the desk's session is signed in to. */
  company: string;
}

/** A harness on a data folder of its own (the caller removes `configHome`). */
export async function harnessOfItsOwn(): Promise<{ harness: Harness; configHome: string }> {
  const configHome = mkdtempSync(join(tmpdir(), 'tessaly-sync-'));
  return { harness: await startHarness({ configHome }), configHome };
}

/**
 * The REST transport of a sync account signed in through the stand-in's Identity Toolkit, with
 * the interface settings of the bridge installed last.
 */
export async function signedInTransport(account: {
  email: string;
  password: string;
}): Promise<FirestoreTransport> {
  const session = await signInForSync(account.email, account.password);
  return restTransport(syncTokenSource(session, () => undefined));
}

export function component(cname: string, label: string): PrintComponent {
  return { ...newComponent(), cname, content: cname, label };
}

/** The helpers for desks whose interface settings `settings` gives. */
export function syncDesks(settings: () => Record<string, unknown>) {
  /** Runs `work` against the desk's own database, signed in to its company. */
  const on = async <T>(desk: SyncDesk, work: () => Promise<T>): Promise<T> => {
    installHarnessBridge(desk.harness, settings());
    writeSetting(SOFT_USER, { id: 'U1', companyId: desk.company });
    forgetLoadedDatabases();
    return work();
  };

  /** One whole cycle of the desk's engine (with the settle pass when asked). */
  const sync = (desk: SyncDesk, settle = false) => on(desk, () => desk.engine.syncOnce({ settle }));

  /** A design saved on the desk; answers its id and stored components. */
  const saveDesign = (desk: SyncDesk, name: string, ...comps: PrintComponent[]) =>
    on(desk, async () => {
      const page = withPageId({ ...newPage(), configName: name });
      await savePrintConfig(page, comps);
      return { id: page.id, comps: await getPrintComponents(page.id) };
    });

  /**
   * A design of one field ("Name") and a record of it saved on `from` with `name`, shared to
   * `to`; answers the design's id, its stored components and the record as saved.
   */
  const recordOnBoth = async (from: SyncDesk, to: SyncDesk, designName: string, name: string) => {
    const { id, comps } = await saveDesign(from, designName, component('Name', 'name'));
    const row: RecordRow = { name };
    await on(from, () => saveRecord(id, comps, row));
    await sync(from);
    await sync(to);
    return { id, comps, row };
  };

  const recordsOf = (desk: SyncDesk, confId: string) =>
    on(desk, () => selectSql<RecordRow>(`SELECT * FROM "tbl_${confId}" ORDER BY "id"`));

  return { on, sync, saveDesign, recordOnBoth, recordsOf };
}
