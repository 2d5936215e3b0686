// The one way from the interface to the host: named operations over the script API that the
// host adds to the page before its own scripts.

/** Every operation the host admits for the "main" window that this interface calls. */
export type OperationName =
  | 'plugin:sql|load'
  | 'plugin:sql|execute'
  | 'plugin:sql|select'
  | 'plugin:sql|close'
  | 'plugin:sql|batch'
  | 'plugin:window|maximize'
  | 'plugin:window|minimize'
  | 'plugin:window|is_maximized'
  | 'plugin:window|set_size'
  | 'plugin:window|center'
  | 'plugin:window|close'
  | 'plugin:opener|open_url'
  | 'plugin:dialog|save'
  | 'plugin:dialog|open'
  | 'plugin:dialog|write_chosen'
  | 'plugin:dialog|read_chosen'
  | 'plugin:company_files|backup'
  | 'plugin:company_files|describe_backup'
  | 'plugin:company_files|restore'
  | 'plugin:company_files|daily_backup'
  | 'plugin:company_files|list_backups'
  | 'greet';

export type OperationArgs = Record<string, unknown>;

/** What the host puts on `window.__TESSALY__`. */
export interface HostScriptApi {
  label: string;
  settings: unknown;
  invoke(operation: string, args: OperationArgs): Promise<unknown>;
}

declare global {
  interface Window {
    __TESSALY__?: HostScriptApi;
  }
}

export const MISSING_HOST_MESSAGE = 'The host script API is not available in this page';

function hostApi(): HostScriptApi {
  const api = typeof window === 'undefined' ? undefined : window.__TESSALY__;
  if (!api) throw new Error(MISSING_HOST_MESSAGE);
  return api;
}

/** The host's refusal as an Error whose message is exactly the host's text. */
function asError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  if (typeof reason === 'string') return new Error(reason);
  if (
    reason &&
    typeof reason === 'object' &&
    typeof (reason as { message?: unknown }).message === 'string'
  ) {
    return new Error((reason as { message: string }).message);
  }
  return new Error(String(reason));
}

/**
 * Calls a host operation. Resolves with the host's parsed JSON answer; rejects with an Error
 * carrying the host's message text.
 */
export async function invoke<T>(operation: OperationName, args: OperationArgs = {}): Promise<T> {
  try {
    return (await hostApi().invoke(operation, args)) as T;
  } catch (reason) {
    throw asError(reason);
  }
}

/** The label of the window this page lives in ("main"). */
export function windowLabel(): string {
  return hostApi().label;
}
