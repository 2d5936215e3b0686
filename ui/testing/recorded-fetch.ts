// Test support: replaces the global fetch with one that records each request and answers
// from a handler, so the cloud clients' requests can be read back exactly as sent.
import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  /** The body exactly as sent (JSON text). */
  body: string;
  hasSignal: boolean;
}

export type FetchAnswer = (request: RecordedRequest) => Response | Promise<Response>;

export function jsonResponse(value: unknown, status = 200): Response {
  return new Response(JSON.stringify(value), {
    status,
    headers: { 'Content-Type': 'application/json' },
  });
}

/** Installs the recording fetch; undo with vi.unstubAllGlobals(). */
export function recordFetch(answer: FetchAnswer = () => jsonResponse({})): RecordedRequest[] {
  const requests: RecordedRequest[] = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
    const request: RecordedRequest = {
      url: String(url),
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string>) },
      body: String(init.body ?? ''),
      hasSignal: init.signal instanceof AbortSignal,
    };
    requests.push(request);
    return answer(request);
  });
  return requests;
}
