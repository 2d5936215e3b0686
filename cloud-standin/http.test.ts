// What every endpoint of the stand-in shares: CORS for the interface's pages and nothing for
// other pages, a body size limit however the body is sent, JSON errors, and correct answers
// under concurrent clients and beside clients too slow to send a request.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { connect } from 'node:net';
import { join } from 'node:path';
import { doc, getDoc, setDoc } from 'firebase/firestore/lite';
import { startStandin, type Standin } from '../tests/support/services';
import { firestoreFor, peakMemoryOf, post, rawRequest } from './standin-client';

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
  const preflight = (
    path: string,
    origin: string,
    headers: string,
    extra: Record<string, string> = {},
  ) =>
    fetch(standin.url + path, {
      method: 'OPTIONS',
      headers: {
        Origin: origin,
        'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': headers,
        ...extra,
      },
    });

  it('answers preflights of the directory, Firestore and WhatsApp paths for the interface origins', async () => {
    const requests: Array<[string, string]> = [
      ['/norvik/fsdb/get/rows', 'content-type'],
      [
        '/v1/projects/demo-tessaly/databases/(default)/documents:batchGet',
        'google-cloud-resource-prefix,x-firebase-gmpid,x-goog-api-client,x-goog-request-params',
      ],
      ['/v15.0/100000000000001/messages', 'authorization,content-type'],
    ];
    for (const origin of [
      ORIGIN,
      'tessaly://app',
      'https://tessaly.localhost',
      'http://localhost:47811',
    ]) {
      for (const [path, headers] of requests) {
        const res = await preflight(path, origin, headers);
        expect(res.status, path).toBeGreaterThanOrEqual(200);
        expect(res.status, path).toBeLessThan(300);
        expect(res.headers.get('access-control-allow-origin')).toBe(origin);
        expect(res.headers.get('access-control-allow-methods')).toContain('POST');
        const allowed = res.headers.get('access-control-allow-headers')!.split(/,\s*/);
        for (const header of headers.split(',')) expect(allowed, path).toContain(header);
      }
    }
  });

  it('puts the origin on answers, errors included', async () => {
    const ok = await post(
      `${standin.url}/norvik/fsdb/get/id`,
      { tableName: 'CRM_COMPANY', params: { id: 'X' } },
      { Origin: ORIGIN },
    );
    expect(ok.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    const bad = await post(`${standin.url}/norvik/fsdb/get/id`, '{', { Origin: ORIGIN });
    expect(bad.status).toBe(400);
    expect(bad.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    const unknown = await post(`${standin.url}/nowhere`, {}, { Origin: ORIGIN });
    expect(unknown.status).toBe(404);
    expect(unknown.headers.get('access-control-allow-origin')).toBe(ORIGIN);
  });

  it('grants private-network access to the interface origins only', async () => {
    const pna = { 'Access-Control-Request-Private-Network': 'true' };
    const own = await preflight('/norvik/fsdb/get/rows', 'tessaly://app', 'content-type', pna);
    expect(own.headers.get('access-control-allow-private-network')).toBe('true');
    const other = await preflight(
      '/norvik/fsdb/get/rows',
      'https://forms.example.com',
      'content-type',
      pna,
    );
    expect(other.status).toBe(403);
    expect(other.headers.get('access-control-allow-private-network')).toBeNull();
    expect(other.headers.get('access-control-allow-origin')).toBeNull();
  });
});

describe('other web pages', () => {
  const OTHER_ORIGINS = [
    'https://forms.example.com',
    'null',
    'http://127.0.0.1.forms.example.com:5173',
    'tessaly://app.example',
    'https://tessaly.localhost.forms.example.com',
  ];
  const user = { tableName: 'CRM_SOFT_USER', params: { id: 'U1' } };

  it.each(OTHER_ORIGINS)('cannot read accounts, codes or documents from %s', async (origin) => {
    const answers = [
      await post(`${standin.url}/norvik/fsdb/get/id`, user, { Origin: origin }),
      await post(
        `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:batchGet`,
        {
          documents: [
            'projects/demo-tessaly/databases/(default)/documents/TESSALY/CompanyOne0000000001',
          ],
        },
        { Origin: origin },
      ),
    ];
    const messages = await fetch(`${standin.url}/__standin/whatsapp/messages`, {
      headers: { Origin: origin },
    });
    for (const answer of [...answers, { status: messages.status, headers: messages.headers }]) {
      expect(answer.status).toBe(403);
      expect(answer.headers.get('access-control-allow-origin')).toBeNull();
    }
    expect(answers[0].body.error).toMatchObject({ code: 403, status: 'PERMISSION_DENIED' });
    expect(JSON.stringify(answers)).not.toContain('8000000001');
  });

  it('cannot change an account with a request that needs no preflight', async () => {
    const rebind = await post(
      `${standin.url}/norvik/fsdb/update`,
      JSON.stringify({
        tableName: 'CRM_SOFT_USER',
        columns: { iid: 'Stolen' },
        params: { id: 'U1' },
      }),
      { Origin: 'https://forms.example.com', 'Content-Type': 'text/plain' },
    );
    expect(rebind.status).toBe(403);
    const row = await post(`${standin.url}/norvik/fsdb/get/id`, user);
    expect(row.body.CONTENTS.iid).toBe('I1');
  });

  it('answers only requests addressed to the loopback address by name or number', async () => {
    const port = new URL(standin.url).port;
    for (const host of [`127.0.0.1:${port}`, `localhost:${port}`, `LOCALHOST:${port}`]) {
      const answer = await rawRequest(`${standin.url}/norvik/fsdb/get/id`, {
        method: 'POST',
        headers: { Host: host, 'Content-Type': 'application/json' },
        body: JSON.stringify(user),
      });
      expect(answer.status, host).toBe(200);
    }
    // A page whose own name was made to resolve to 127.0.0.1 sends its own name.
    for (const host of [`forms.example.com:${port}`, `127.0.0.1.forms.example.com:${port}`, '']) {
      const answer = await rawRequest(`${standin.url}/norvik/fsdb/get/id`, {
        method: 'POST',
        headers: { Host: host, 'Content-Type': 'application/json' },
        body: JSON.stringify(user),
      });
      expect(answer.status, host).toBe(403);
      expect(answer.body).not.toContain('8000000001');
    }
  });

  it('refuses origins named by --allow-origin until they are named', async () => {
    const named = 'http://192.168.1.5:8080';
    expect((await post(`${standin.url}/norvik/fsdb/get/id`, user, { Origin: named })).status).toBe(
      403,
    );
    const open = await startStandin({ seed, allowOrigins: [named] });
    try {
      const answer = await post(`${open.url}/norvik/fsdb/get/id`, user, { Origin: named });
      expect(answer.status).toBe(200);
      expect(answer.headers.get('access-control-allow-origin')).toBe(named);
      expect(
        (await post(`${open.url}/norvik/fsdb/get/id`, user, { Origin: 'http://192.168.1.5:8081' }))
          .status,
      ).toBe(403);
    } finally {
      await open.stop();
    }
  });
});

describe('oversized bodies', () => {
  const companyUpdate = (column: string) =>
    `{"tableName":"CRM_COMPANY","columns":{"${column}":VALUE},"params":{"id":"CompanyOne0000000001"}}`;
  const depth = 250_000;
  const cases: Array<[string, string, number, string]> = [
    [
      'over 1 MiB',
      companyUpdate('huge').replace('VALUE', JSON.stringify('x'.repeat(1024 * 1024))),
      413,
      'too large',
    ],
    [
      'nested 250,000 deep',
      companyUpdate('deep').replace('VALUE', '['.repeat(depth) + ']'.repeat(depth)),
      400,
      'nests deeper',
    ],
  ];
  it.each(cases)(
    'refuses a body %s, stores nothing and keeps serving',
    async (_, body, status, message) => {
      const answer = await post(`${standin.url}/norvik/fsdb/update`, body);
      expect(answer.status).toBe(status);
      expect(answer.body.error.message).toContain(message);
      const row = await post(`${standin.url}/norvik/fsdb/get/id`, {
        tableName: 'CRM_COMPANY',
        params: { id: 'CompanyOne0000000001' },
      });
      expect(row.body.CONTENTS).not.toHaveProperty('huge');
      expect(row.body.CONTENTS).not.toHaveProperty('deep');
    },
  );
});

describe('chunked bodies', () => {
  it('stops reading a chunked body at 1 MiB, stays small, stores nothing and keeps serving', async () => {
    const before = peakMemoryOf(standin.process.pid!);
    const piece = Buffer.alloc(64 * 1024, 'x');
    const head = Buffer.from(
      '{"tableName":"CRM_COMPANY","params":{"id":"CompanyOne0000000001"},"columns":{"chunked":"',
    );
    function* body() {
      yield head;
      for (let sent = 0; sent < 200 * 1024 * 1024; sent += piece.length) yield piece;
      yield Buffer.from('"}}');
    }
    const answer = await rawRequest(`${standin.url}/norvik/fsdb/update`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Transfer-Encoding': 'chunked' },
      chunks: body(),
    });
    // The answer is 413, unless the connection was closed under the sender first.
    expect([413, 0]).toContain(answer.status);
    if (answer.status) expect(JSON.parse(answer.body).error.message).toContain('too large');
    expect(peakMemoryOf(standin.process.pid!) - before).toBeLessThan(64 * 1024 * 1024);

    const row = await post(`${standin.url}/norvik/fsdb/get/id`, {
      tableName: 'CRM_COMPANY',
      params: { id: 'CompanyOne0000000001' },
    });
    expect(row.status).toBe(200);
    expect(row.body.CONTENTS).not.toHaveProperty('chunked');
  });

  it('takes a small chunked body like any other', async () => {
    const text = JSON.stringify({
      tableName: 'CRM_COMPANY',
      params: { id: 'CompanyOne0000000001' },
      columns: { smallChunks: 'मुख्य 2' },
    });
    const answer = await rawRequest(`${standin.url}/norvik/fsdb/update`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Transfer-Encoding': 'chunked' },
      chunks: [Buffer.from(text.slice(0, 10)), Buffer.from(text.slice(10))],
    });
    expect(answer.status).toBe(200);
    const row = await post(`${standin.url}/norvik/fsdb/get/id`, {
      tableName: 'CRM_COMPANY',
      params: { id: 'CompanyOne0000000001' },
    });
    expect(row.body.CONTENTS.smallChunks).toBe('मुख्य 2');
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
        const rows = await post(`${standin.url}/norvik/fsdb/get/rows`, {
          tableName: 'CRM_SOFT_USER',
          params: { contactId: 'P1' },
        });
        expect(rows.body.SUCCESS).toBe(2);
      }
    };
    await Promise.all(Array.from({ length: clients }, (_, c) => client(c)));

    const company = await post(`${standin.url}/norvik/fsdb/get/id`, {
      tableName: 'CRM_COMPANY',
      params: { id: 'CompanyOne0000000001' },
    });
    for (let c = 0; c < clients; c++)
      expect(company.body.CONTENTS[`client${c}`]).toBe(perClient - 4);
    const names = Array.from({ length: clients }, (_, c) =>
      Array.from(
        { length: perClient / 4 },
        (_, k) =>
          `projects/demo-tessaly/databases/(default)/documents/TESSALY/LoadCompany000000001/APP_LOG_HISTORY/C${c}-${k * 4}`,
      ),
    ).flat();
    const all = await post(
      `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:batchGet`,
      { documents: names },
    );
    expect(all.body.filter((entry: { found?: unknown }) => entry.found)).toHaveLength(names.length);
  });
});

describe('slow clients', () => {
  it('closes connections that send their head a byte a second, and answers others meanwhile', async () => {
    const { port } = new URL(standin.url);
    const head = 'GET /__standin/whatsapp/messages HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ';
    const slow = Array.from({ length: 16 }, () => {
      const socket = connect(Number(port), '127.0.0.1');
      socket.on('error', () => undefined);
      let sent = 0;
      const drip = setInterval(() => {
        if (!socket.destroyed) socket.write(head[sent % head.length]);
        sent += 1;
      }, 1000);
      const connected = new Promise<void>((resolve) => socket.on('connect', () => resolve()));
      const closed = new Promise<void>((resolve) => socket.on('close', () => resolve()));
      return { socket, drip, connected, closed };
    });
    try {
      await Promise.all(slow.map((client) => client.connected));
      // Every serving thread is held by a slow client until its head is due.
      const answer = await rawRequest(`${standin.url}/__standin/whatsapp/messages`);
      expect(answer.status).toBe(200);
      await Promise.all(slow.map((client) => client.closed));
    } finally {
      for (const client of slow) {
        clearInterval(client.drip);
        client.socket.destroy();
      }
    }
  }, 60_000);
});
