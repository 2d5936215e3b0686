// The labels of a configuration's components at save time. A label names the component's
// column in the record table, so within one configuration no two labels may be equal as SQLite
// compares column names (without regard to ASCII letter case), and none may be one of the
// record table's own columns. A component read from the database keeps the label it was stored
// with, so its values stay in their column even when it is renamed.
import { labelFromName, ROW_ID_NAMES } from '@/designer/label-from-name';
import { identifierKey } from '@/storage/sql-identifier';

/** The record table's own columns, which no component label may take. */
export const RECORD_OWN_COLUMNS: readonly string[] = ['id', 'cid', 'updateOn'];

export interface LabelledComponent {
  /** A minted text id once stored; a number (the time of adding) while only in the designer. */
  id?: string | number;
  cname: string;
  label?: string | null;
}

/** True for a component read from the database with a label: one the designer did not just add. */
export function hasStoredLabel(comp: LabelledComponent): boolean {
  return (
    typeof comp.id === 'string' &&
    comp.id !== '' &&
    typeof comp.label === 'string' &&
    comp.label !== ''
  );
}

/** The labels taken so far (as SQLite compares them), and per base the next suffix to try. */
interface TakenLabels {
  keys: Set<string>;
  nextSuffix: Map<string, number>;
}

/**
 * Takes `base` when it is free, else the first free of `base`_2, `base`_3, ... Labels are only
 * ever added, so a suffix found taken stays taken and the search for a base goes on where it
 * last stopped: many components of one name cost time in proportion to their number.
 */
function claimFree(base: string, taken: TakenLabels): string {
  const baseKey = identifierKey(base);
  let label = base;
  if (base === '' || taken.keys.has(baseKey)) {
    let n = taken.nextSuffix.get(baseKey) ?? 2;
    while (taken.keys.has(identifierKey(`${base}_${n}`))) n += 1;
    label = `${base}_${n}`;
    taken.nextSuffix.set(baseKey, n + 1);
  }
  taken.keys.add(identifierKey(label));
  return label;
}

/**
 * One label per component, in list order, all distinct. Stored labels are claimed first, in
 * list order; a stored label that an earlier component already holds (a configuration saved
 * before labels were kept unique) or that names one of the record table's own columns is not
 * kept. Every other component gets the label of its name, or that label with the first free
 * "_2", "_3", ... appended; never a name of the row id.
 */
export function assignLabels(comps: readonly LabelledComponent[]): string[] {
  const taken: TakenLabels = {
    keys: new Set(RECORD_OWN_COLUMNS.map(identifierKey)),
    nextSuffix: new Map(),
  };
  const labels = comps.map((comp) => {
    if (!hasStoredLabel(comp)) return undefined;
    const key = identifierKey(comp.label!);
    if (taken.keys.has(key)) return undefined;
    taken.keys.add(key);
    return comp.label!;
  });
  // A stored label keeps working whatever its name; a new one never hides the row id.
  for (const name of ROW_ID_NAMES) taken.keys.add(identifierKey(name));
  return comps.map((comp, index) => labels[index] ?? claimFree(labelFromName(comp.cname), taken));
}
