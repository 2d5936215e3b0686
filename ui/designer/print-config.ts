// Print configurations (one page of a paper form, table PRINT_CONFIG) and their text components
// (PRINT_CONFIG_COMPONENTS): the records with their defaults, the loaders and the save.
import { mintId } from '@/cloud/mint-id';
import { execBatch, upsertCount, upsertStatements } from '@/storage/company-db';
import { SelectQuery } from '@/storage/select-query';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { WriteQuery, type BuiltQuery } from '@/storage/write-query';
import {
  keepStaleSave,
  noteSaved,
  sharingOn,
  staleCondition,
  STALE_SAVE,
  SYNC_DESIGNS,
  unlessStale,
} from '@/storage/sharing-switch';
import { assignLabels } from '@/designer/component-labels';

export const PRINT_CONFIG = 'PRINT_CONFIG';
export const PRINT_CONFIG_COMPONENTS = 'PRINT_CONFIG_COMPONENTS';

/** One page design. `w` and `h` are whole millimetres; NaN while a size field holds no number. */
export interface PrintConfig {
  id?: string;
  cid: string;
  configName: string;
  configType: string;
  w: number;
  h: number;
  /** Object URL of the backdrop image chosen in this document's life, or "". */
  bg: string;
  createOn: number;
  modifyOn: number;
  isActive: string;
  updateOn?: number | null;
}

/** One text field of a page. Positions, width and font size are CSS pixels. */
export interface PrintComponent {
  /** A minted identifier once stored; in the designer, until saved, the time of adding in ms. */
  id?: string | number;
  cid: string;
  confId: string;
  type: string;
  cname: string;
  content: string;
  x: number;
  y: number;
  w: number;
  size: number;
  color: string;
  font: string;
  show: string;
  /**
   * Column of the component's values in the record table; unique within its configuration.
   * Given at the first save and kept from then on.
   */
  label: string;
  createOn: number;
  modifyOn: number;
  isActive?: string | null;
  updateOn?: number | null;
}

/** The fields of a new page, in stored order. */
export const NEW_PAGE_DEFAULTS: Readonly<PrintConfig> = Object.freeze({
  cid: '',
  configName: '',
  configType: '',
  w: 210,
  h: 290,
  bg: '',
  createOn: 0,
  modifyOn: 0,
  isActive: 'Y',
});

/** The fields of a new component, in stored order. */
export const COMPONENT_DEFAULTS: Readonly<PrintComponent> = Object.freeze({
  cid: '',
  confId: '',
  type: 'text',
  cname: 'Name',
  content: 'Sample Text',
  x: 0,
  y: 0,
  w: 100,
  size: 12,
  color: '#000000',
  font: 'Roboto',
  show: 'Y',
  label: 'name',
  createOn: 0,
  modifyOn: 0,
});

export function newPage(): PrintConfig {
  return { ...NEW_PAGE_DEFAULTS };
}

/** A page that has its configuration id: every design from its start, and so every save. */
export type PageWithId = PrintConfig & { id: string };

/** The page itself when it has its id, else a copy with a newly minted one. */
export function withPageId(page: PrintConfig): PageWithId {
  return page.id ? (page as PageWithId) : { ...page, id: mintId(PRINT_CONFIG) };
}

export const PAGE_ID_NEEDED =
  'A design is saved under its configuration id, and this one has none.';

export function newComponent(): PrintComponent {
  return { ...COMPONENT_DEFAULTS };
}

/**
 * Lists of designs hold at most this many, so that a company of a great many designs (a restored
 * file, say) cannot freeze a screen that lists them.
 */
export const DESIGN_LIST_LIMIT = 500;

/** The configurations, in the order they were first saved: the first DESIGN_LIST_LIMIT of them. */
export async function listPrintConfigs(): Promise<PrintConfig[]> {
  return new SelectQuery().from(PRINT_CONFIG).limit(DESIGN_LIST_LIMIT).getRows<PrintConfig>();
}

/** The line saying a list of `shown` configurations leaves some out, or null when it does not. */
export async function designListNote(shown: number): Promise<string | null> {
  if (shown < DESIGN_LIST_LIMIT) return null;
  const row = await new SelectQuery()
    .select('COUNT(*) AS total')
    .from(PRINT_CONFIG)
    .getRow<{ total: unknown }>();
  const total = Number(row?.total ?? 0) || 0;
  return total > shown ? `Showing the first ${shown} of ${total} designs.` : null;
}

/** The configuration with this id, or undefined when there is none. */
export async function getPrintConfig(id: string): Promise<PrintConfig | undefined> {
  return (await new SelectQuery().from(PRINT_CONFIG).get<PrintConfig>(id)) ?? undefined;
}

/** The configuration's components in stored order (the designer's list order at its last save). */
export async function getPrintComponents(confId: string): Promise<PrintComponent[]> {
  return new SelectQuery()
    .from(PRINT_CONFIG_COMPONENTS)
    .where(`${quoteIdentifier('confId')} = ?`, [confId])
    .getRows<PrintComponent>();
}

/** What the designer opens: a new page, a stored one, or an id that names no configuration. */
export type DesignToEdit =
  | { kind: 'new' }
  | { kind: 'missing' }
  | { kind: 'stored'; page: PageWithId; comps: PrintComponent[] };

/**
 * Reads the design the designer's route id names. An id of one character or less ("n") is a
 * new page and reads nothing.
 */
export async function load4Edit(routeId: string): Promise<DesignToEdit> {
  if (routeId.length <= 1) return { kind: 'new' };
  const page = await getPrintConfig(routeId);
  const comps = await getPrintComponents(routeId);
  return page ? { kind: 'stored', page: withPageId(page), comps } : { kind: 'missing' };
}

/**
 * Statements a design's save also runs in its transaction, given the configuration's id. With
 * `unless` (a shared company's save: the condition "another desk's version is stored now"),
 * those that change the stored design must take effect only while it does not hold, so that a
 * save kept for review changes nothing of the design.
 */
export type DesignStatements = (confId: string, unless?: BuiltQuery) => BuiltQuery[];

/**
 * Stores the page under its id and replaces its stored components with copies of `comps`, each
 * under a newly minted id, in list order. A component loaded from the database keeps its label;
 * one added in the designer gets a label from its name, made unique within the configuration
 * (see `assignLabels`). The page row, the components and `alsoStore`'s statements are written in
 * one transaction, so a failure stores none of them and a retry under the same id makes no second
 * configuration. Neither the page nor the components given are changed. Resolves with the rows
 * the page's upsert affected; errors of the database and of minting pass out unchanged.
 */
export async function savePrintConfig(
  page: PageWithId,
  comps: readonly PrintComponent[],
  /** Further statements for the same transaction (see `DesignStatements`). */
  alsoStore?: DesignStatements,
): Promise<number> {
  const confId = page.id;
  if (typeof confId !== 'string' || confId === '') throw new Error(PAGE_ID_NEEDED);

  const labels = assignLabels(comps);
  const stored = comps.map((comp, index) => ({
    ...comp,
    id: mintId(PRINT_CONFIG_COMPONENTS),
    label: labels[index],
    confId,
  }));

  const insert = new WriteQuery(PRINT_CONFIG_COMPONENTS);
  const deleteStored = {
    query: `DELETE FROM ${quoteIdentifier(PRINT_CONFIG_COMPONENTS)} WHERE ${quoteIdentifier('confId')} = ? `,
    params: [confId],
  };
  const [updatePage, insertPage] = upsertStatements(PRINT_CONFIG, { ...page });
  if (!sharingOn()) {
    const also = alsoStore?.(confId) ?? [];
    const results = await execBatch([
      updatePage,
      insertPage,
      deleteStored,
      ...stored.map((comp) => insert.getIQuery({ ...comp })),
      ...also,
    ]);
    return upsertCount(results);
  }
  // Shared between desks: a design another desk saved since this one was loaded is not
  // overwritten; this version is kept for review instead (see ui/storage/sharing-switch.ts).
  const stale = staleCondition(SYNC_DESIGNS, PRINT_CONFIG, confId, page.updateOn);
  // One decision for the whole save: what it stores beside the page (its backdrop) is kept out too.
  const also = alsoStore?.(confId, stale) ?? [];
  const mine = { page: { ...page, updateOn: 0 }, components: stored };
  const [kept, ...results] = await execBatch([
    keepStaleSave(SYNC_DESIGNS, confId, confId, mine, stale),
    unlessStale(updatePage, stale),
    insertPage,
    unlessStale(deleteStored, stale),
    ...stored.map((comp) => insert.getIQueryUnless({ ...comp }, stale)),
    ...also,
  ]);
  if (kept.rowsAffected > 0) throw new Error(STALE_SAVE);
  noteSaved();
  return upsertCount(results);
}
