// What every endpoint of the stand-in shares: CORS for the page, a body size limit, JSON errors,
// and correct answers under concurrent clients.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import { doc, getDoc, setDoc } from 'firebase/firestore/lite';
import { startStandin, type Standin } from '../tests/support/services';
import { firestoreFor, post } from './standin-client';

const seed = join(__dirname, 'test-fixtures/small-seed.json');
const ORIGIN = 'http://127.0.0.1:5173';
let standin: Standin;

beforeAll(async () => {
  standin = await startStandin({ seed });
});
afterAll(async () => {
  await standin?.stop();
});

describe('CORS', () => {
  it('answers preflights of the directory, Firestore and WhatsApp paths', async () => {
    const requests: Array<[string, string]> = [
      ['/norvik/fsdb/get/rows', 'content-type'],
      [
        '/v1/projects/demo-tessaly/databases/(default)/documents:batchGet',
        'google-cloud-resource-prefix,x-firebase-gmpid,x-goog-api-client,x-goog-request-params',
      ],
      ['/v15.0/100000000000001/messages', 'authorization,content-type'],
    ];
    for (const [path, headers] of requests) {
      const res = await fetch(standin.url + path, {
        method: 'OPTIONS',
        headers: { Origin: ORIGIN, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': headers },
      });
      expect(res.status, path).toBeGreaterThanOrEqual(200);
      expect(res.status, path).toBeLessThan(300);
      expect(res.headers.get('access-control-allow-origin')).toBe(ORIGIN);
      expect(res.headers.get('access-control-allow-methods')).toContain('POST');
      const allowed = res.headers.get('access-control-allow-headers')!.split(/,\s*/);
      for (const header of headers.split(',')) expect(allowed, path).toContain(header);
    }
  });

  it('puts the origin on answers, errors included', async () => {
    const ok = await post(`${standin.url}/norvik/fsdb/get/id`, { tableName: 'CRM_COMPANY', params: { id: 'X' } }, { Origin: ORIGIN });
    expect(ok.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    const bad = await post(`${standin.url}/norvik/fsdb/get/id`, '{', { Origin: ORIGIN });
    expect(bad.status).toBe(400);
    expect(bad.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    const unknown = await post(`${standin.url}/nowhere`, {}, { Origin: ORIGIN });
    expect(unknown.status).toBe(404);
    expect(unknown.headers.get('access-control-allow-origin')).toBe(ORIGIN);
  });
});

describe('oversized bodies', () => {
  const companyUpdate = (column: string) =>
    `{"tableName":"CRM_COMPANY","columns":{"${column}":VALUE},"params":{"id":"CompanyOne0000000001"}}`;
  const depth = 250_000;
  const cases: Array<[string, string, number, string]> = [
    ['over 1 MiB', companyUpdate('huge').replace('VALUE', JSON.stringify('x'.repeat(1024 * 1024))), 413, 'too large'],
    ['nested 250,000 deep', companyUpdate('deep').replace('VALUE', '['.repeat(depth) + ']'.repeat(depth)), 400, 'nests deeper'],
  ];
  it.each(cases)('refuses a body %s, stores nothing and keeps serving', async (_, body, status, message) => {
    const answer = await post(`${standin.url}/norvik/fsdb/update`, body);
    expect(answer.status).toBe(status);
    expect(answer.body.error.message).toContain(message);
    const row = await post(`${standin.url}/norvik/fsdb/get/id`, { tableName: 'CRM_COMPANY', params: { id: 'CompanyOne0000000001' } });
    expect(row.body.CONTENTS).not.toHaveProperty('huge');
    expect(row.body.CONTENTS).not.toHaveProperty('deep');
  });
});

describe('concurrent clients', () => {
  it('loses nothing with 8 clients making 500 requests each', async () => {
    const clients = 8;
    const perClient = 500;
    const db = firestoreFor(standin.url);
    const client = async (c: number) => {
      for (let i = 0; i < perClient; i += 4) {
        const ref = doc(db, 'TESSALY', 'LoadCompany000000001', 'APP_LOG_HISTORY', `C${c}-${i}`);
        await setDoc(ref, { iid: `C${c}`, n: i });
        expect((await getDoc(ref)).data()).toEqual({ iid: `C${c}`, n: i });
        await post(`${standin.url}/norvik/fsdb/update`, {
          tableName: 'CRM_COMPANY',
          columns: { [`client${c}`]: i },
          params: { id: 'CompanyOne0000000001' },
        });
        const rows = await post(`${standin.url}/norvik/fsdb/get/rows`, { tableName: 'CRM_SOFT_USER', params: { contactId: 'P1' } });
        expect(rows.body.SUCCESS).toBe(2);
      }
    };
    await Promise.all(Array.from({ length: clients }, (_, c) => client(c)));

    const company = await post(`${standin.url}/norvik/fsdb/get/id`, { tableName: 'CRM_COMPANY', params: { id: 'CompanyOne0000000001' } });
    for (let c = 0; c < clients; c++) expect(company.body.CONTENTS[`client${c}`]).toBe(perClient - 4);
    const names = Array.from({ length: clients }, (_, c) =>
      Array.from({ length: perClient / 4 }, (_, k) =>
        `projects/demo-tessaly/databases/(default)/documents/TESSALY/LoadCompany000000001/APP_LOG_HISTORY/C${c}-${k * 4}`,
      ),
    ).flat();
    const all = await post(`${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:batchGet`, { documents: names });
    expect(all.body.filter((entry: { found?: unknown }) => entry.found)).toHaveLength(names.length);
  });
});
