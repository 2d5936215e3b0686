// Export and import of designs through design files (design-file.ts): reading a stored design
// with its backdrop image, and saving a file's design as a new configuration.
import { encodeImage } from '@/designer/backdrop-bytes';
import {
  newBackdropReference,
  readBackdrop,
  storeBackdropStatements,
} from '@/designer/backdrop-store';
import {
  designFileOf,
  designFileText,
  importedDesign,
  readDesignFile,
  type DesignFile,
} from '@/designer/design-file';
import {
  getPrintComponents,
  getPrintConfig,
  listPrintConfigs,
  savePrintConfig,
  withPageId,
  type PrintComponent,
} from '@/designer/print-config';

export const DESIGN_NOT_FOUND = 'This design no longer exists.';

/** The design file's text of the stored configuration `configId`. */
export async function exportDesignText(configId: string): Promise<string> {
  const page = await getPrintConfig(configId);
  if (!page) throw new Error(DESIGN_NOT_FOUND);
  const comps = await getPrintComponents(configId);
  const image = await readBackdrop(page.bg);
  const backdrop = image ? await encodeImage(image) : null;
  return designFileText(designFileOf(page, comps, backdrop));
}

/** What makes two components the same on the page: everything but ids and labels. */
function componentLook(comp: Omit<Partial<PrintComponent>, 'id'>): string {
  const { type, cname, content, x, y, w, size, color, font, show } = comp;
  return JSON.stringify([type, cname, content, x, y, w, size, color, font, show]);
}

/** The name of a stored design with the same name and the same components, or undefined. */
async function sameStoredDesign(design: DesignFile): Promise<string | undefined> {
  const name = design.configuration.configName;
  const look = design.components.map(componentLook).join('\n');
  const namesakes = (await listPrintConfigs()).filter((config) => config.configName === name);
  for (const config of namesakes) {
    const comps = await getPrintComponents(String(config.id));
    if (comps.map(componentLook).join('\n') === look) return name;
  }
  return undefined;
}

/** "`name` (2)", or the first of "(3)", "(4)", ... that no stored design is named. */
export function copyName(name: string, storedNames: readonly string[]): string {
  const taken = new Set(storedNames);
  let n = 2;
  while (taken.has(`${name} (${n})`)) n += 1;
  return `${name} (${n})`;
}

/** Asked before a design that is already stored is imported again: true adds `copy`. */
export type AskToAddCopy = (existing: string, copy: string) => Promise<boolean>;

/**
 * Saves the design in a file's text as a new configuration, with new ids for it, its components
 * and its backdrop. A design already stored (same name, same components) is added only when
 * `askToAddCopy` agrees, named as a copy (see `copyName`). Answers the new configuration's id,
 * or null when nothing was added; a text that is no design file is refused with the reason
 * before anything is stored.
 */
export async function importDesignText(
  fileText: string,
  askToAddCopy: AskToAddCopy,
): Promise<string | null> {
  const design = readDesignFile(fileText);
  const existing = await sameStoredDesign(design);
  if (existing !== undefined) {
    const names = (await listPrintConfigs()).map((config) => config.configName);
    const copy = copyName(existing, names);
    if (!(await askToAddCopy(existing, copy))) return null;
    design.configuration = { ...design.configuration, configName: copy };
  }
  const backdrop = design.backdrop;
  const reference = backdrop ? newBackdropReference() : '';
  const imported = importedDesign(design, reference);
  const page = withPageId(imported.page);
  await savePrintConfig(
    page,
    imported.comps,
    backdrop
      ? (confId, unless) => storeBackdropStatements(reference, backdrop, confId, unless)
      : undefined,
  );
  return page.id;
}
