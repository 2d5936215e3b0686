// The one HTTP request shape the cloud clients send: a JSON POST with a time limit.

/** How long a remote service may take to answer before the request counts as failed. */
export const REMOTE_TIME_LIMIT_MS = 10_000;

/** The base address (scheme and host, maybe a path) followed by an absolute path. */
export function joinUrl(base: string, path: string): string {
  return base.replace(/\/+$/, '') + path;
}

/**
 * POSTs `body` as JSON text with "Content-Type": "application/json" followed by `headers`.
 * Resolves with the answer whatever its status; rejects when there is no answer, including
 * when none came within REMOTE_TIME_LIMIT_MS.
 */
export function postJson(
  url: string,
  body: unknown,
  headers: Record<string, string> = {},
): Promise<Response> {
  return fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(REMOTE_TIME_LIMIT_MS),
  });
}
