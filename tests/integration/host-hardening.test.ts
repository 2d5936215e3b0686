// Hostile input through the host's public entry points: bridge calls over the harness's HTTP
// endpoint, the HTTP server itself, and the settings file; among them the inputs that once
// broke the host (fixtures/fuzz-findings, described in its README).
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../support/services';

const FINDINGS = join(__dirname, 'fixtures/fuzz-findings');
const TRANSACTION_CONTROL =
  'a call to the SQL bridge is one transaction of its own: BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT and RELEASE cannot be part of it';
const NEVER_ENDING =
  'WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) AS n FROM r';

/**
 * A bridge call from a fuzz input of the SQL statements: a mode byte (mode % 3: execute, select,
 * batch), then NUL-separated parts in pairs, a statement text and its values as a JSON array.
 */
function sqlCallFromFinding(bytes: Buffer, db: string) {
  const operation = ['plugin:sql|execute', 'plugin:sql|select', 'plugin:sql|batch'][bytes[0] % 3];
  const parts = bytes.subarray(1).toString('utf8').split('\0');
  const statements = [];
  for (let i = 0; i < parts.length; i += 2) {
    let values: unknown = [];
    try {
      values = JSON.parse(parts[i + 1] ?? '[]');
    } catch {
      values = [];
    }
    statements.push({ query: parts[i], values: Array.isArray(values) ? values : [] });
  }
  const args = operation === 'plugin:sql|batch' ? { db, statements } : { db, ...statements[0] };
  return { operation, args };
}

/** Sends raw bytes and collects everything the harness answers until it closes the connection. */
function exchange(harness: Harness, request: string): Promise<string> {
  const { hostname, port } = new URL(harness.url);
  return new Promise((resolve, reject) => {
    let answer = '';
    const socket = connect(Number(port), hostname, () => socket.write(request));
    socket.on('data', (chunk) => (answer += chunk.toString('latin1')));
    socket.on('close', () => resolve(answer));
    socket.on('error', reject);
  });
}

function postInvoke(harness: Harness, body: string) {
  return fetch(harness.url + '/__tessaly/invoke', {
    method: 'POST',
    headers: { 'X-Tessaly-Token': harness.token, 'Content-Type': 'application/json' },
    body,
  }).then((res) => res.json());
}

describe('inputs that once broke the host', () => {
  let harness: Harness;
  beforeAll(async () => {
    harness = await startHarness();
  });
  afterAll(() => harness.stop());

  // The tables the findings were found against.
  const FIXTURE = [
    'CREATE TABLE t(a INTEGER, b TEXT)',
    "INSERT INTO t VALUES(1, 'x'), (2, 'नमस्ते')",
    'CREATE TABLE v(a)',
    'INSERT INTO v VALUES(7)',
  ];

  it.each([
    ['sql_statements-batch-end-minimized.bin', 'sqlite:Company2.db'],
    ['sql_statements-batch-semicolon-commit.bin', 'sqlite:TessalyDemoCompany01.db'],
  ])(
    '%s: a batch ending its own transaction is refused and stores nothing',
    async (finding, db) => {
      await harness.invoke('plugin:sql|load', { db });
      await harness.invoke('plugin:sql|batch', {
        db,
        statements: FIXTURE.map((query) => ({ query, values: [] })),
      });
      const rows = () =>
        harness.invoke('plugin:sql|select', {
          db,
          query:
            'SELECT (SELECT group_concat(a || b) FROM t) AS t, (SELECT group_concat(a) FROM v) AS v',
          values: [],
        });
      const before = await rows();

      const { operation, args } = sqlCallFromFinding(readFileSync(join(FINDINGS, finding)), db);
      expect(operation).toBe('plugin:sql|batch');
      await expect(harness.invoke(operation, args)).rejects.toThrow(TRANSACTION_CONTROL);

      expect(await rows()).toEqual(before);
      expect(before).toEqual([{ t: '1x,2नमस्ते', v: '7' }]);
      // No transaction was left open: a later write is stored and survives a close.
      await harness.invoke('plugin:sql|execute', {
        db,
        query: 'INSERT INTO v VALUES (8)',
        values: [],
      });
      await harness.invoke('plugin:sql|close', { db });
      await harness.invoke('plugin:sql|load', { db });
      expect(await rows()).toEqual([{ t: '1x,2नमस्ते', v: '7,8' }]);
    },
  );

  it('a window width beyond the 64-bit integer range is refused with a message and reaches no window', async () => {
    const answer = await postInvoke(
      harness,
      readFileSync(join(FINDINGS, 'bridge_dispatch-set_size-float-cast-overflow.json'), 'utf8'),
    );
    expect(answer).toEqual({
      ok: false,
      message:
        'invalid args `value` for command plugin:window|set_size: expected {"Logical": {"width": number, "height": number}} with sizes above 0 and at most 100000 logical pixels',
    });
    expect(await harness.windowOps()).toEqual([]);
  });

  it('a settings file with a number beyond the range of a double stops the start with status 101, naming the file but no value', async () => {
    const configHome = mkdtempSync(join(tmpdir(), 'tessaly-config-'));
    try {
      mkdirSync(join(configHome, 'com.tessaly.app'));
      writeFileSync(
        join(configHome, 'com.tessaly.app/settings.json'),
        readFileSync(join(FINDINGS, 'settings-number-overflow-terminate.json')),
      );
      const started = startHarness({ configHome });
      await expect(started).rejects.toThrow(
        /exited with 101: .*com\.tessaly\.app\/settings\.json: is not valid JSON/,
      );
      await expect(started).rejects.not.toThrow(/444/);
    } finally {
      rmSync(configHome, { recursive: true, force: true });
    }
  });
});

describe('the harness refuses what would crash or hold it', () => {
  let harness: Harness;
  beforeAll(async () => {
    harness = await startHarness();
  });
  afterAll(() => harness.stop());

  it('answers on the head alone, before reading a byte of the body, whatever the body announced', async () => {
    const host = new URL(harness.url).host;
    const token = `X-Tessaly-Token: ${harness.token}\r\n`;
    const cases = [
      // No token: refused although 256 MiB are announced and none has been sent.
      [
        `POST /__tessaly/invoke HTTP/1.1\r\nHost: ${host}\r\nContent-Length: 268435456\r\n\r\n`,
        '403',
      ],
      [
        `POST /__tessaly/invoke HTTP/1.1\r\nHost: ${host}\r\nX-Tessaly-Token: wrong\r\nContent-Length: 10\r\n\r\n`,
        '403',
      ],
      [`GET /__tessaly/window-ops HTTP/1.1\r\nHost: ${host}\r\n\r\n`, '403'],
      [
        `POST /__tessaly/invoke HTTP/1.1\r\nHost: ${host}\r\n${token}Content-Length: ${64 * 1024 * 1024 + 1}\r\n\r\n`,
        '413',
      ],
      [
        `POST /__tessaly/invoke HTTP/1.1\r\nHost: ${host}\r\n${token}Transfer-Encoding: chunked\r\n\r\n`,
        '411',
      ],
      [`POST /__tessaly/invoke HTTP/1.1\r\nHost: ${host}\r\n${token}\r\n`, '411'],
      [`POST /index.html HTTP/1.1\r\nHost: ${host}\r\nContent-Length: 5\r\n\r\n`, '413'],
      [`GET / HTTP/1.1\r\nHost: ${host}\r\nContent-Length: abc\r\n\r\n`, '400'],
    ];
    for (const [request, status] of cases) {
      expect((await exchange(harness, request)).split('\r\n')[0], request).toBe(
        `HTTP/1.1 ${status} ${statusText(status)}`,
      );
    }
    // The largest call it takes still runs: a design's backdrop as base64 text, say.
    const image = 'QUJD'.repeat(7 * 1024 * 1024);
    expect(
      await postInvoke(
        harness,
        JSON.stringify({ operation: 'greet', args: { name: 'Asha', image } }),
      ),
    ).toMatchObject({ ok: true });
  });

  it('refuses arguments nested 100,000 deep and keeps answering', async () => {
    const deep = '['.repeat(100_000) + ']'.repeat(100_000);
    const body = `{"operation":"plugin:sql|execute","args":{"db":"sqlite:Acme01.db","query":"SELECT ?","values":${deep}}}`;
    expect(await postInvoke(harness, body)).toEqual({
      ok: false,
      message: 'invalid bridge call: nested more than 128 levels deep',
    });
    expect(await harness.invoke('greet', { name: 'Ravi' })).toContain('Ravi');
  });

  it(
    'closes connections that send their head too slowly, and answers others meanwhile',
    { timeout: 120_000 },
    async () => {
      const { hostname, port } = new URL(harness.url);
      // Each sends a header line every second and never ends its head, as long as it is let.
      const slowClients = Array.from(
        { length: 12 },
        (_, i) =>
          new Promise<string>((resolve) => {
            let answer = '';
            const socket = connect(Number(port), hostname, () =>
              socket.write(`GET / HTTP/1.1\r\nHost: ${hostname}:${port}\r\n`),
            );
            const drip = setInterval(() => socket.write(`X-Slow-${i}: still here\r\n`), 1000);
            socket.on('data', (chunk) => (answer += chunk.toString('latin1')));
            socket.on('error', () => {});
            socket.on('close', () => {
              clearInterval(drip);
              resolve(answer);
            });
          }),
      );
      expect(await harness.invoke('greet', { name: 'Omar' })).toContain('Omar');
      for (const answer of await Promise.all(slowClients)) {
        expect(answer === '' || answer.startsWith('HTTP/1.1 400 ')).toBe(true);
      }
    },
  );
});

describe('a call whose answer does not come', () => {
  it('is answered with a message after the answer wait, and the harness still stops with status 0', async () => {
    const harness = await startHarness({ args: ['--answer-wait', '1'] });
    const db = 'sqlite:Company2.db';
    await harness.invoke('plugin:sql|load', { db });
    await expect(
      harness.invoke('plugin:sql|select', { db, query: NEVER_ENDING, values: [] }),
    ).rejects.toThrow(
      'Command plugin:sql|select has not answered within 1 s; it may still complete',
    );
    expect(await harness.invoke('greet', { name: 'Priya' })).toContain('Priya');
    await harness.stop();
    expect(harness.process.exitCode).toBe(0);
  });
});

function statusText(status: string) {
  return {
    '400': 'Bad Request',
    '403': 'Forbidden',
    '411': 'Length Required',
    '413': 'Payload Too Large',
  }[status];
}
