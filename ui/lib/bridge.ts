// The one way from the interface to the host: named operations over the script API that the
// host adds to the page before its own scripts, typed by the contract of bridge-contract.ts.
import type { AnswerOf, ArgsParameter, OperationName } from '@/lib/bridge-contract';

export type { AnswerOf, ArgsOf, OperationName } from '@/lib/bridge-contract';

/** Arguments as the host's script API takes them: any JSON object. */
export type OperationArgs = Record<string, unknown>;

/** What the host puts on `window.__TESSALY__`. */
export interface HostScriptApi {
  label: string;
  settings: unknown;
  /** Who prints the page: "page" (its own print()) or "host" (plugin:print|print_page). */
  printing?: 'page' | 'host';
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
 * carrying the host's message text. The operation's name, arguments and answer are those of the
 * bridge contract.
 */
export async function invoke<N extends OperationName>(
  operation: N,
  ...[args]: ArgsParameter<N>
): Promise<AnswerOf<N>> {
  try {
    return (await hostApi().invoke(operation, (args ?? {}) as OperationArgs)) as AnswerOf<N>;
  } catch (reason) {
    throw asError(reason);
  }
}

/** The label of the window this page lives in ("main"). */
export function windowLabel(): string {
  return hostApi().label;
}
