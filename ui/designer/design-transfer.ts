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
} from '@/designer/design-file';
import {
  getPrintComponents,
  getPrintConfig,
  savePrintConfig,
  withPageId,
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

/**
 * Saves the design in a file's text as a new configuration, with new ids for it, its components
 * and its backdrop. Answers the new configuration's id; a text that is no design file is refused
 * with the reason before anything is stored.
 */
export async function importDesignText(fileText: string): Promise<string> {
  const design = readDesignFile(fileText);
  const backdrop = design.backdrop;
  const reference = backdrop ? newBackdropReference() : '';
  const imported = importedDesign(design, reference);
  const page = withPageId(imported.page);
  await savePrintConfig(
    page,
    imported.comps,
    backdrop ? (confId) => storeBackdropStatements(reference, backdrop, confId) : undefined,
  );
  return page.id;
}
