// Loads the configuration a record screen's route names, with its components. An id that could
// not name a record table is refused before anything runs, like an id that names nothing.
import {
  getPrintComponents,
  getPrintConfig,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';
import { isRecordTableId } from '@/records/record-tables';

export const CONFIG_NOT_FOUND = 'There is no print configuration with this id';

export type LoadedConfiguration =
  { kind: 'missing' } | { kind: 'ready'; config: PrintConfig; comps: PrintComponent[] };

/** What a screen shows of its configuration while and after loading. */
export type ConfigState =
  | { kind: 'loading' }
  | { kind: 'missing' }
  | { kind: 'failed'; message: string }
  | { kind: 'ready'; config: PrintConfig };

/** Reads the configuration and its components together. */
export async function loadConfiguration(configId: string): Promise<LoadedConfiguration> {
  if (!isRecordTableId(configId)) return { kind: 'missing' };
  const [config, comps] = await Promise.all([
    getPrintConfig(configId),
    getPrintComponents(configId),
  ]);
  return config ? { kind: 'ready', config, comps } : { kind: 'missing' };
}

/**
 * Reads the configuration and its components while `read` (a read that needs a record table,
 * started only for an id that can name one) runs beside them; a failed or skipped `read` gives
 * `fallback`. A missing configuration is answered without waiting for `read`.
 */
export async function loadConfigurationBeside<T>(
  configId: string,
  read: () => Promise<T>,
  fallback: T,
): Promise<
  { kind: 'missing' } | { kind: 'ready'; config: PrintConfig; comps: PrintComponent[]; beside: T }
> {
  const reading = isRecordTableId(configId)
    ? read().catch(() => fallback)
    : Promise.resolve(fallback);
  const loaded = await loadConfiguration(configId);
  if (loaded.kind === 'missing') return loaded;
  return { ...loaded, beside: await reading };
}

export { errorText } from '@/lib/error-text';

/** The one line a screen shows instead of its content, or undefined while all is well. */
export function configProblem(state: ConfigState): string | undefined {
  if (state.kind === 'missing') return CONFIG_NOT_FOUND;
  if (state.kind === 'failed') return state.message;
  return undefined;
}
