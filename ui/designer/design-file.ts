// A design as one JSON file, to take it to another company or computer: the page, its
// components in list order and its backdrop image. Ids, the company and times stay behind; an
// imported design gets its own. Reading refuses, with the reason, any text of another shape.
import { fileNameFrom } from '@/lib/file-name';
import type { EncodedImage } from '@/designer/backdrop-bytes';
import { isPlainLabel } from '@/designer/label-from-name';
import { RECORD_OWN_COLUMNS } from '@/designer/component-labels';
import {
  COMPONENT_DEFAULTS,
  NEW_PAGE_DEFAULTS,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';

export const DESIGN_FILE_FORMAT = 'tessaly-design';
export const DESIGN_FILE_VERSION = 1;
/** The largest backdrop image a design file may carry, as the designer accepts one. */
export const MAX_DESIGN_BACKDROP_BYTES = 20 * 1024 * 1024;
export const NOT_A_DESIGN_FILE = 'This file is not a design exported by Tessaly';
/** The longest design file read: the largest backdrop in base64 and room for the components. */
export const MAX_DESIGN_FILE_CHARS = 32 * 1024 * 1024;
/**
 * The most components of a design: SQLite gives a table at most 2000 columns, and a record
 * table has one per component besides its own.
 */
export const MAX_DESIGN_COMPONENTS = 2000 - RECORD_OWN_COLUMNS.length;

export const DESIGN_FILE_TOO_LARGE = `This design file is larger than 32 MB, the most a design file may hold.`;

export function tooManyComponents(count: number): string {
  return (
    `This design has ${count} components; a design can have at most ` +
    `${MAX_DESIGN_COMPONENTS}, the fields a record table can hold.`
  );
}

type PageFields = Pick<PrintConfig, 'configName' | 'configType' | 'w' | 'h'>;
type ComponentFields = Pick<
  PrintComponent,
  'type' | 'cname' | 'content' | 'x' | 'y' | 'w' | 'size' | 'color' | 'font' | 'show' | 'label'
>;

export interface DesignFile {
  format: typeof DESIGN_FILE_FORMAT;
  version: typeof DESIGN_FILE_VERSION;
  configuration: PageFields;
  components: ComponentFields[];
  backdrop: EncodedImage | null;
}

const TEXT_FIELDS = ['type', 'content', 'color', 'font', 'show', 'label'] as const;
const NUMBER_FIELDS = ['x', 'y', 'w', 'size'] as const;

export function designFileOf(
  page: PrintConfig,
  comps: readonly PrintComponent[],
  backdrop: EncodedImage | null,
): DesignFile {
  return {
    format: DESIGN_FILE_FORMAT,
    version: DESIGN_FILE_VERSION,
    configuration: {
      configName: page.configName ?? '',
      configType: page.configType ?? '',
      w: page.w,
      h: page.h,
    },
    components: comps.map((comp) => ({
      type: comp.type,
      cname: comp.cname,
      content: comp.content,
      x: comp.x,
      y: comp.y,
      w: comp.w,
      size: comp.size,
      color: comp.color,
      font: comp.font,
      show: comp.show,
      label: comp.label,
    })),
    backdrop,
  };
}

export function designFileText(design: DesignFile): string {
  return `${JSON.stringify(design, null, 2)}\n`;
}

class Refusal extends Error {}

function refuse(reason: string): never {
  throw new Refusal(`${NOT_A_DESIGN_FILE}: ${reason}.`);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function text(value: unknown, where: string, fallback?: string): string {
  if (value === undefined && fallback !== undefined) return fallback;
  if (typeof value !== 'string') refuse(`${where} is not a text`);
  return value;
}

function finite(value: unknown, where: string): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) refuse(`${where} is not a number`);
  return value;
}

function pageSide(value: unknown, where: string): number {
  const side = finite(value, where);
  if (!Number.isInteger(side) || side <= 0) refuse(`${where} is not a whole number of millimetres`);
  return side;
}

function readPage(value: unknown): PageFields {
  if (!isObject(value)) refuse('it has no configuration');
  return {
    configName: text(value.configName, 'configuration.configName'),
    configType: text(value.configType, 'configuration.configType', ''),
    w: pageSide(value.w, 'configuration.w'),
    h: pageSide(value.h, 'configuration.h'),
  };
}

function readComponent(value: unknown, index: number): ComponentFields {
  const where = `components[${index}]`;
  if (!isObject(value)) refuse(`${where} is not a component`);
  const comp = { cname: text(value.cname, `${where}.cname`) } as ComponentFields;
  for (const field of TEXT_FIELDS) {
    comp[field] = text(value[field], `${where}.${field}`, COMPONENT_DEFAULTS[field]);
  }
  for (const field of NUMBER_FIELDS) comp[field] = finite(value[field], `${where}.${field}`);
  return comp;
}

function readBackdropImage(value: unknown): EncodedImage | null {
  if (value === null || value === undefined) return null;
  if (!isObject(value)) refuse('its backdrop is not an image');
  const contentType = text(value.contentType, 'backdrop.contentType');
  const base64 = text(value.base64, 'backdrop.base64');
  if (!contentType.startsWith('image/')) refuse('its backdrop is not an image');
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(base64) || base64.length % 4 !== 0) {
    refuse('its backdrop image is not base64 text');
  }
  if ((base64.length / 4) * 3 > MAX_DESIGN_BACKDROP_BYTES + 2) {
    refuse('its backdrop image is larger than 20 MB');
  }
  return { contentType, base64 };
}

/** The design in a file's text; throws an Error saying why when the text is not one. */
export function readDesignFile(fileText: string): DesignFile {
  if (fileText.length > MAX_DESIGN_FILE_CHARS) throw new Error(DESIGN_FILE_TOO_LARGE);
  let parsed: unknown;
  try {
    parsed = JSON.parse(fileText);
  } catch {
    refuse('it is not JSON text');
  }
  if (!isObject(parsed) || parsed.format !== DESIGN_FILE_FORMAT) refuse('it is of another kind');
  if (parsed.version !== DESIGN_FILE_VERSION) {
    refuse(`it is of version ${JSON.stringify(parsed.version)}, this program reads version 1`);
  }
  if (!Array.isArray(parsed.components)) refuse('it has no list of components');
  if (parsed.components.length > MAX_DESIGN_COMPONENTS) {
    throw new Error(tooManyComponents(parsed.components.length));
  }
  return {
    format: DESIGN_FILE_FORMAT,
    version: DESIGN_FILE_VERSION,
    configuration: readPage(parsed.configuration),
    components: parsed.components.map(readComponent),
    backdrop: readBackdropImage(parsed.backdrop),
  };
}

/**
 * The page and components to save for an imported design: a new page (with no id; the import
 * mints one) and components that keep their labels, made unique by the save as for a stored
 * design. A label that is no plain identifier (a file edited by hand, or from another program)
 * is not kept: the save gives that component the label of its name, as for one added in the
 * designer.
 */
export function importedDesign(
  design: DesignFile,
  backdropReference: string,
): { page: PrintConfig; comps: PrintComponent[] } {
  const page: PrintConfig = {
    ...NEW_PAGE_DEFAULTS,
    ...design.configuration,
    bg: backdropReference,
  };
  const comps = design.components.map((comp, index) => ({
    ...COMPONENT_DEFAULTS,
    ...comp,
    // A text id marks the label as one to keep; the save replaces the id with a minted one.
    id: `imported-${index}`,
    label: isPlainLabel(comp.label) ? comp.label : '',
  }));
  return { page, comps };
}

/** A file name for the export: the configuration's name, cleaned for file systems. */
export function designFileName(configName: string): string {
  return fileNameFrom(configName, 'design', '.json');
}
