// A record as the entry screen holds it: the configuration's components, each carrying the
// record's value for it in `text`, and the way back from that to a record keyed by label.
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';

/** A component with the value typed for it; `text` is absent until given. */
export type ValuedComponent = PrintComponent & { text?: string };

/** The components with the record's values put in, each from the column named by its label. */
export function withRecordValues(
  comps: readonly PrintComponent[],
  record?: RecordRow,
): ValuedComponent[] {
  return comps.map((comp) => {
    const value = record?.[comp.label];
    return value === undefined || value === null ? { ...comp } : { ...comp, text: String(value) };
  });
}

/** The list with one component's value replaced. */
export function withValueAt(
  comps: readonly ValuedComponent[],
  index: number,
  text: string,
): ValuedComponent[] {
  return comps.map((comp, i) => (i === index ? { ...comp, text } : comp));
}

export interface GatheredRecord {
  values: RecordRow;
  /** False when some label has no value; an emptied field still counts as a value. */
  complete: boolean;
}

/** The record to save: one field per label in list order; of two sharing a label, the later wins. */
export function gatherRecordValues(comps: readonly ValuedComponent[]): GatheredRecord {
  const values: RecordRow = {};
  for (const comp of comps) {
    if (comp.label) values[comp.label] = comp.text ?? null;
  }
  const complete = Object.values(values).every((value) => value !== null);
  return { values, complete };
}
