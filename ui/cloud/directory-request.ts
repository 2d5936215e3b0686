// Transport of the account directory: three JSON function endpoints under one base address.
// A failed request of any kind becomes null here; nothing is raised and nothing is retried.
import { appSettings } from '@/lib/settings';
import { joinUrl, postJson } from '@/cloud/json-post';

export const DIRECTORY_PATHS = {
  FS_UPDATE: '/norvik/fsdb/update',
  FS_GET_BY_ID: '/norvik/fsdb/get/id',
  FS_GET_ROWS: '/norvik/fsdb/get/rows',
} as const;

export type DirectoryEndpoint = keyof typeof DIRECTORY_PATHS;

export type DirectoryTable = 'CRM_SOFT_USER' | 'CRM_COMPANY';

/** A directory row: named fields as the directory gives them. */
export type DirectoryRow = Record<string, unknown>;

/**
 * What a successful read answers. `SUCCESS` 0 means nothing was found; greater than 0 means
 * `CONTENTS` holds the result (a list of rows for FS_GET_ROWS, one row for FS_GET_BY_ID).
 */
export interface DirectoryResponse<Contents> {
  SUCCESS: number;
  CONTENTS: Contents;
  [field: string]: unknown;
}

/** True when a directory answer says it found something. */
export function directoryFound<Contents>(
  answer: DirectoryResponse<Contents> | null,
): answer is DirectoryResponse<Contents> {
  return answer !== null && typeof answer === 'object' && Number(answer.SUCCESS) > 0;
}

/**
 * POSTs `body` to the endpoint's path under the directory base address. Resolves with the
 * parsed JSON answer, or null when the request fails in any way: no connection, no answer in
 * time, a status outside 200..299, or an answer that is not JSON. Never rejects.
 */
export async function postDirectory<Answer = unknown>(
  endpoint: DirectoryEndpoint,
  body: Record<string, unknown>,
): Promise<Answer | null> {
  try {
    const response = await postJson(
      joinUrl(appSettings().directoryBaseUrl, DIRECTORY_PATHS[endpoint]),
      body,
    );
    if (response.status < 200 || response.status > 299) return null;
    return (await response.json()) as Answer;
  } catch {
    return null;
  }
}

/** Reads one row by id; the directory response or null. */
export function directoryGetById<Row extends DirectoryRow = DirectoryRow>(
  tableName: DirectoryTable,
  id: string,
): Promise<DirectoryResponse<Row> | null> {
  return postDirectory('FS_GET_BY_ID', { tableName, params: { id } });
}

/** Reads the rows whose fields equal every one of `params`; the directory response or null. */
export function directoryGetRows<Row extends DirectoryRow = DirectoryRow>(
  tableName: DirectoryTable,
  params: Record<string, unknown>,
): Promise<DirectoryResponse<Row[]> | null> {
  return postDirectory('FS_GET_ROWS', { tableName, params });
}

/** Sets `columns` of the row chosen by `params.id`; the answer or null, which callers ignore. */
export function directoryUpdate(
  tableName: DirectoryTable,
  columns: Record<string, unknown>,
  params: { id: string },
): Promise<unknown> {
  return postDirectory('FS_UPDATE', { tableName, columns, params });
}
