// How this installation's printer prints one configuration: a correction for where the printer
// puts the page (a shift in millimetres and a scale) and whether the page box's fill and border
// print with the values. Kept per configuration in the company database, in a table of its own
// (PRINT_CONFIG_PRINTER, created on demand); the design itself never changes.
import { execBatch, execSql, selectSql } from '@/storage/company-db';
import { quoteIdentifier } from '@/storage/sql-identifier';

export const PRINT_CONFIG_PRINTER = 'PRINT_CONFIG_PRINTER';

export interface PrinterSettings {
  /** Shift of everything printed, in mm: right when positive. */
  offsetXMm: number;
  /** Shift of everything printed, in mm: down when positive (the page's own direction). */
  offsetYMm: number;
  /**
   * Scale of the printed values about the paper's top-left corner, in percent: the correction,
   * 100 / measured, so a printer measured at 99 % gets 101.0101 %.
   */
  scalePercent: number;
  /** Whether the page box's grey fill and border print along with the values. */
  printFill: boolean;
}

export const DEFAULT_PRINTER_SETTINGS: Readonly<PrinterSettings> = Object.freeze({
  offsetXMm: 0,
  offsetYMm: 0,
  scalePercent: 100,
  printFill: true,
});

export const OFFSET_LIMIT_MM = 20;
/** The scales the calibration takes as measured; the stored correction is their inverse. */
export const SCALE_RANGE_PERCENT = [95, 105] as const;
/** The stored correction carries four decimals, so it may miss the range's inverse by a hair. */
const SCALE_SLACK_PERCENT = 1e-3;

export const OFFSET_OUT_OF_RANGE = `A shift must lie between -${OFFSET_LIMIT_MM} and ${OFFSET_LIMIT_MM} mm, with at most one decimal`;
export const SCALE_OUT_OF_RANGE = `The measured scale must lie between ${SCALE_RANGE_PERCENT[0]} and ${SCALE_RANGE_PERCENT[1]} %`;

const table = quoteIdentifier(PRINT_CONFIG_PRINTER);
const [confId, offsetX, offsetY, scale, fill] = [
  'confId',
  'offsetXMm',
  'offsetYMm',
  'scalePercent',
  'printFill',
].map(quoteIdentifier);

const CREATE_TABLE =
  `CREATE TABLE IF NOT EXISTS ${table} (${confId} TEXT PRIMARY KEY NOT NULL, ` +
  `${offsetX} REAL NOT NULL, ${offsetY} REAL NOT NULL, ${scale} REAL NOT NULL, ${fill} INTEGER NOT NULL)`;

const isTenth = (value: number) => Math.abs(value * 10 - Math.round(value * 10)) < 1e-9;

const isNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);

export const isValidOffset = (mm: unknown): mm is number =>
  isNumber(mm) && Math.abs(mm) <= OFFSET_LIMIT_MM && isTenth(mm);

/** Whether a measured scale, in percent, is one the calibration corrects. */
export const isValidMeasuredScale = (percent: unknown): percent is number =>
  isNumber(percent) && percent >= SCALE_RANGE_PERCENT[0] && percent <= SCALE_RANGE_PERCENT[1];

/**
 * Whether a stored scale correction, in percent, is one to print with: one that undoes a measured
 * scale of the range (95.2381 to 105.2632 %), and any of 95 to 105 % stored by earlier builds,
 * which took the scale to print with as typed.
 */
export const isValidScale = (percent: unknown): percent is number =>
  isNumber(percent) &&
  percent >=
    Math.min(SCALE_RANGE_PERCENT[0], 10_000 / SCALE_RANGE_PERCENT[1]) - SCALE_SLACK_PERCENT &&
  percent <=
    Math.max(SCALE_RANGE_PERCENT[1], 10_000 / SCALE_RANGE_PERCENT[0]) + SCALE_SLACK_PERCENT;

/** Why the settings cannot be stored, or null when they can. */
export function printerSettingsProblem(settings: PrinterSettings): string | null {
  if (!isValidOffset(settings.offsetXMm) || !isValidOffset(settings.offsetYMm))
    return OFFSET_OUT_OF_RANGE;
  if (!isValidScale(settings.scalePercent)) return SCALE_OUT_OF_RANGE;
  return null;
}

interface StoredRow {
  offsetXMm: unknown;
  offsetYMm: unknown;
  scalePercent: unknown;
  printFill: unknown;
}

/** The stored settings; defaults for a configuration without any, and for a value out of range. */
export async function readPrinterSettings(configId: string): Promise<PrinterSettings> {
  await execSql(CREATE_TABLE);
  const [row] = await selectSql<StoredRow>(
    `SELECT ${offsetX}, ${offsetY}, ${scale}, ${fill} FROM ${table} WHERE ${confId} = ?`,
    [configId],
  );
  if (!row) return { ...DEFAULT_PRINTER_SETTINGS };
  return {
    offsetXMm: isValidOffset(row.offsetXMm) ? row.offsetXMm : 0,
    offsetYMm: isValidOffset(row.offsetYMm) ? row.offsetYMm : 0,
    scalePercent: isValidScale(row.scalePercent) ? row.scalePercent : 100,
    printFill: row.printFill !== 0,
  };
}

/** Stores the settings of one configuration in place of any earlier; refuses invalid ones. */
export async function savePrinterSettings(
  configId: string,
  settings: PrinterSettings,
): Promise<void> {
  const problem = printerSettingsProblem(settings);
  if (problem) throw new Error(problem);
  await execBatch([
    { query: CREATE_TABLE, params: [] },
    {
      query:
        `INSERT INTO ${table} (${confId}, ${offsetX}, ${offsetY}, ${scale}, ${fill}) VALUES (?, ?, ?, ?, ?) ` +
        `ON CONFLICT (${confId}) DO UPDATE SET ${offsetX} = excluded.${offsetX}, ${offsetY} = excluded.${offsetY}, ` +
        `${scale} = excluded.${scale}, ${fill} = excluded.${fill}`,
      params: [
        configId,
        settings.offsetXMm,
        settings.offsetYMm,
        settings.scalePercent,
        settings.printFill ? 1 : 0,
      ],
    },
  ]);
}

const signed = (mm: number) => `${mm > 0 ? '+' : mm < 0 ? '-' : ''}${Math.abs(mm).toFixed(1)}`;

/** "Printer correction: +1.5 mm right, -0.5 mm up", plus the scale when it is not 100 %. */
export function correctionText(settings: PrinterSettings): string {
  const up = settings.offsetYMm === 0 ? 0 : -settings.offsetYMm;
  const scaled =
    settings.scalePercent === 100 ? '' : `, scale ${settings.scalePercent.toFixed(1)} %`;
  return `Printer correction: ${signed(settings.offsetXMm)} mm right, ${signed(up)} mm up${scaled}`;
}

export const hasCorrection = (settings: PrinterSettings) =>
  settings.offsetXMm !== 0 || settings.offsetYMm !== 0 || settings.scalePercent !== 100;
