// Test support for sharing between desks: each desk is a harness of its own (its own data
// folder) with its own engine; `on` points the interface's bridge and session at one desk.
import { installHarnessBridge, type Harness } from '../support/services';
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
import type { RecordRow } from '@/records/record-tables';
import type { SyncEngine } from '@/sync/sync-engine';

export interface SyncDesk {
  harness: Harness;
  engine: SyncEngine;
  /** The company the desk's session is signed in to. */
  company: string;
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

  const recordsOf = (desk: SyncDesk, confId: string) =>
    on(desk, () => selectSql<RecordRow>(`SELECT * FROM "tbl_${confId}" ORDER BY "id"`));

  return { on, sync, saveDesign, recordsOf };
}
