// What a sync engine needs of the Firestore REST interface, over HTTP: server-time transforms,
// update-time preconditions, paged pulls by (syncTime, name) cursors, large commits; the auth
// mode's decisions; and the test faults.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import { startStandin, type Standin } from '../tests/support/services';
import { post, rawRequest } from './standin-client';

const seed = join(__dirname, 'test-fixtures/sync-seed.json');
const C1 = 'CompanyOne0000000001';
const C2 = 'CompanyTwo0000000002';
const ROOT = 'projects/demo-tessaly/databases/(default)/documents';
const desks = {
  a: { email: 'desk.a@company-one.test', password: 'Desk-A pass 1' },
  b: { email: 'desk.b@company-one.test', password: 'Desk-B pass 2' },
  two: { email: 'office@company-two.test', password: 'दफ़्तर SELECT 3' },
  nobody: { email: 'nobody@company-one.test', password: 'no member 4' },
};

type Fields = Record<string, unknown>;
const text = (value: string) => ({ stringValue: value });
const recordName = (company: string, id: string) => `${ROOT}/TESSALY/${company}/SYNC_RECORDS/${id}`;

/** A record write as the engine sends it: values, syncTime from the server, an optional base. */
function recordWrite(
  company: string,
  id: string,
  fields: Fields,
  base?: { updateTime: string } | { exists: boolean },
) {
  return {
    update: { name: recordName(company, id), fields },
    updateTransforms: [{ fieldPath: 'syncTime', setToServerValue: 'REQUEST_TIME' }],
    ...(base ? { currentDocument: base } : {}),
  };
}

function client(url: string, token?: string) {
  const headers: Record<string, string> = token ? { Authorization: `Bearer ${token}` } : {};
  const call = (method: string, body: unknown, parent = '') =>
    post(`${url}/v1/${ROOT}${parent}:${method}`, body, headers);
  return {
    commit: (writes: unknown[]) => call('commit', { writes }),
    batchGet: (names: string[]) => call('batchGet', { documents: names }),
    runQuery: (company: string, structuredQuery: unknown) =>
      call('runQuery', { structuredQuery }, `/TESSALY/${company}`),
  };
}

/** One page of the pull: documents after the cursor (time, name) by (syncTime, __name__). */
function pullQuery(collection: string, limit: number, after?: { time: string; name: string }) {
  return {
    from: [{ collectionId: collection }],
    orderBy: [
      { field: { fieldPath: 'syncTime' }, direction: 'ASCENDING' },
      { field: { fieldPath: '__name__' }, direction: 'ASCENDING' },
    ],
    ...(after
      ? {
          startAt: {
            values: [{ timestampValue: after.time }, { referenceValue: after.name }],
            before: false,
          },
        }
      : {}),
    limit,
  };
}

async function signIn(url: string, who: { email: string; password: string }) {
  return post(`${url}/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=k`, {
    ...who,
    returnSecureToken: true,
  });
}

const b64url = (value: unknown) => Buffer.from(JSON.stringify(value)).toString('base64url');
/** A token in the emulator's unsigned form, with claims of the test's choosing. */
function craftedToken(claims: Record<string, unknown>) {
  const now = Math.floor(Date.now() / 1000);
  return `${b64url({ alg: 'none', typ: 'JWT' })}.${b64url({
    iss: 'https://securetoken.google.com/demo-tessaly',
    aud: 'demo-tessaly',
    sub: 'SyncUserA0000000001',
    iat: now,
    exp: now + 3600,
    ...claims,
  })}.`;
}

describe('the wire forms a sync engine uses', () => {
  let standin: Standin;
  beforeAll(async () => {
    standin = await startStandin({ seed });
  });
  afterAll(async () => {
    await standin?.stop();
  });

  it('sets syncTime to the commit time, answers it, and refuses a push based on an older version', async () => {
    const fs = client(standin.url);
    const first = await fs.commit([
      recordWrite(
        C1,
        'Rec1',
        { values: { mapValue: { fields: { Name: text('Ünïcode 1') } } } },
        { exists: false },
      ),
    ]);
    expect(first.status).toBe(200);
    const result = first.body.writeResults[0];
    expect(result.updateTime).toBe(first.body.commitTime);
    expect(Date.parse(result.transformResults[0].timestampValue)).toBe(
      Date.parse(first.body.commitTime),
    );

    // Desk B pushes on the version it read; desk A's push on the same base then fails whole.
    const b = await fs.commit([
      recordWrite(C1, 'Rec1', { by: text('B') }, { updateTime: result.updateTime }),
    ]);
    expect(b.status).toBe(200);
    const a = await fs.commit([
      recordWrite(C1, 'Rec2', { by: text('A') }, { exists: false }),
      recordWrite(C1, 'Rec1', { by: text('A') }, { updateTime: result.updateTime }),
    ]);
    expect(a.status).toBe(400);
    expect(a.body.error.status).toBe('FAILED_PRECONDITION');
    const again = await fs.commit([recordWrite(C1, 'Rec1', {}, { exists: false })]);
    expect(again.status).toBe(409);
    expect(again.body.error.status).toBe('ALREADY_EXISTS');

    const read = await fs.batchGet([recordName(C1, 'Rec1'), recordName(C1, 'Rec2')]);
    expect(read.body[0].found.fields.by).toEqual(text('B'));
    expect(read.body[0].found.updateTime).toBe(b.body.writeResults[0].updateTime);
    expect(read.body[1].missing).toBe(recordName(C1, 'Rec2'));
    expect(read.body[1].readTime).toBeTruthy();
  });

  it('pages through a collection by (syncTime, name) and meets every document once', async () => {
    const fs = client(standin.url);
    // 45 documents in 3 commits: each commit's documents share one syncTime.
    for (let commit = 0; commit < 3; commit++) {
      const writes = Array.from({ length: 15 }, (_, i) =>
        recordWrite(C1, `Page${commit}_${String(i).padStart(2, '0')}`, {
          n: { integerValue: String(i) },
        }),
      );
      expect((await fs.commit(writes)).status).toBe(200);
    }
    const seen: string[] = [];
    let after: { time: string; name: string } | undefined;
    for (let page = 0; page < 20; page++) {
      const answer = await fs.runQuery(C1, pullQuery('SYNC_RECORDS', 7, after));
      expect(answer.status).toBe(200);
      const docs = answer.body
        .filter((entry: any) => entry.document)
        .map((entry: any) => entry.document);
      expect(answer.body.every((entry: any) => entry.readTime)).toBe(true);
      if (docs.length === 0) break;
      seen.push(...docs.map((doc: any) => doc.name));
      const last = docs[docs.length - 1];
      after = { time: last.fields.syncTime.timestampValue, name: last.name };
    }
    const pages = seen.filter((name) => name.includes('/Page'));
    expect(pages).toHaveLength(45);
    expect(new Set(seen).size).toBe(seen.length);
    // Later commits come later.
    expect(pages.slice(0, 15).every((name) => name.includes('/Page0_'))).toBe(true);
    expect(pages.slice(30).every((name) => name.includes('/Page2_'))).toBe(true);
  });

  it('takes a commit of 9 MiB on the Firestore routes and refuses 11 MiB', async () => {
    const fs = client(standin.url);
    const chunk = (id: string, bytes: number) => ({
      update: {
        name: `${ROOT}/TESSALY/${C1}/SYNC_BACKDROPS/${id}`,
        fields: { data: { bytesValue: Buffer.alloc(bytes, 7).toString('base64') } },
      },
      currentDocument: { exists: false },
    });
    const nine = Array.from({ length: 13 }, (_, i) => chunk(`Big_${i}`, 512 * 1024));
    const taken = await fs.commit(nine);
    expect(taken.status).toBe(200);
    expect(taken.body.writeResults).toHaveLength(13);
    const eleven = Array.from({ length: 16 }, (_, i) => chunk(`TooBig_${i}`, 512 * 1024));
    const refused = await rawRequest(`${standin.url}/v1/${ROOT}:commit`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ writes: eleven }),
    });
    // The answer is 413, unless the connection was closed under the sender first.
    expect([413, 0]).toContain(refused.status);
    expect(
      (await fs.batchGet([`${ROOT}/TESSALY/${C1}/SYNC_BACKDROPS/TooBig_0`])).body[0].missing,
    ).toBeTruthy();
    // The directory keeps its 1 MiB.
    const directory = await rawRequest(`${standin.url}/norvik/fsdb/get/id`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ tableName: 'CRM_COMPANY', params: { id: 'x'.repeat(2 << 20) } }),
    });
    expect([413, 0]).toContain(directory.status);
  });
});

describe('auth mode', () => {
  let standin: Standin;
  beforeAll(async () => {
    standin = await startStandin({ seed, requireAuth: true });
  });
  afterAll(async () => {
    await standin?.stop();
  });

  it('signs seeded accounts in, refreshes their tokens and refuses wrong passwords alike', async () => {
    const signed = await signIn(standin.url, desks.a);
    expect(signed.status).toBe(200);
    expect(signed.body).toMatchObject({
      localId: 'SyncUserA0000000001',
      email: desks.a.email,
      expiresIn: '3600',
      registered: true,
    });
    expect(signed.body.idToken.split('.')).toHaveLength(3);
    for (const wrong of [
      { email: desks.a.email, password: 'Desk-A pass 2' },
      { email: 'unknown@company-one.test', password: desks.a.password },
    ]) {
      const refused = await signIn(standin.url, wrong);
      expect(refused.status).toBe(400);
      expect(refused.body.error.message).toBe('INVALID_LOGIN_CREDENTIALS');
    }

    const refreshed = await fetch(`${standin.url}/securetoken.googleapis.com/v1/token?key=k`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: `grant_type=refresh_token&refresh_token=${encodeURIComponent(signed.body.refreshToken)}`,
    });
    expect(refreshed.status).toBe(200);
    const tokens = await refreshed.json();
    expect(tokens).toMatchObject({
      token_type: 'Bearer',
      user_id: 'SyncUserA0000000001',
      expires_in: '3600',
    });
    const fs = client(standin.url, tokens.id_token);
    expect((await fs.runQuery(C1, pullQuery('SYNC_RECORDS', 5))).status).toBe(200);

    const bad = await post(`${standin.url}/securetoken.googleapis.com/v1/token?key=k`, {
      grant_type: 'refresh_token',
      refresh_token: 'not-issued',
    });
    expect(bad.status).toBe(400);
    expect(bad.body.error.message).toBe('INVALID_REFRESH_TOKEN');
  });

  it('decides as the rules file does', async () => {
    const tokenOf = async (who: { email: string; password: string }) =>
      (await signIn(standin.url, who)).body.idToken as string;
    const a = await tokenOf(desks.a);
    const two = await tokenOf(desks.two);
    const nobody = await tokenOf(desks.nobody);
    const expired = craftedToken({ exp: Math.floor(Date.now() / 1000) - 10 });
    const otherProject = craftedToken({
      aud: 'someone-else',
      iss: 'https://securetoken.google.com/someone-else',
    });
    const unknownUser = craftedToken({ sub: 'NotAnAccount' });

    const created = await client(standin.url, a).commit([
      recordWrite(C1, 'Shared1', { v: text('1') }),
    ]);
    expect(created.status).toBe(200);
    const base = created.body.writeResults[0].updateTime;

    type Call = (fs: ReturnType<typeof client>) => Promise<{ status: number; body: any }>;
    const read: Call = (fs) => fs.runQuery(C1, pullQuery('SYNC_RECORDS', 5));
    const get: Call = (fs) => fs.batchGet([recordName(C1, 'Shared1')]);
    const push: Call = (fs) =>
      fs.commit([recordWrite(C1, 'Shared1', { v: text('2') }, { updateTime: base })]);
    const cases: Array<[string, string | undefined, Call, number]> = [
      ['no token reads', undefined, read, 401],
      ['no token gets', undefined, get, 401],
      ['no token writes', undefined, push, 401],
      ['a malformed token', 'not.a-token', read, 401],
      ['an expired token', expired, read, 401],
      ["another project's token", otherProject, read, 401],
      ['a token of no account', unknownUser, read, 401],
      ["another company's member reads", two, read, 403],
      ["another company's member gets", two, get, 403],
      ["another company's member writes", two, push, 403],
      ['an account that is a member of nothing', nobody, read, 403],
      [
        'a member writes without the server time',
        a,
        (fs) =>
          fs.commit([{ update: { name: recordName(C1, 'Shared1'), fields: { v: text('3') } } }]),
        403,
      ],
      ['a member deletes', a, (fs) => fs.commit([{ delete: recordName(C1, 'Shared1') }]), 403],
      [
        'a member writes a membership',
        a,
        (fs) =>
          fs.commit([
            { update: { name: `${ROOT}/TESSALY/${C1}/SYNC_MEMBERS/Intruder`, fields: {} } },
          ]),
        403,
      ],
      [
        'a member reads a deeper path',
        a,
        (fs) => fs.runQuery(`${C1}/SYNC_RECORDS/Shared1`, pullQuery('X', 1)),
        403,
      ],
      [
        'a member rewrites a backdrop chunk',
        a,
        async (fs) => {
          const chunk = {
            update: {
              name: `${ROOT}/TESSALY/${C1}/SYNC_BACKDROPS/B1_0`,
              fields: { data: { bytesValue: 'AAEC' } },
            },
          };
          expect((await fs.commit([chunk])).status).toBe(200);
          return fs.commit([chunk]);
        },
        403,
      ],
      ['a member reads', a, read, 200],
      [
        "the second company's member reads its own",
        two,
        (fs) => fs.runQuery(C2, pullQuery('SYNC_RECORDS', 5)),
        200,
      ],
      ['a member gets', a, get, 200],
      ['a member pushes with the server time', a, push, 200],
      [
        'a member sets the company switch',
        a,
        (fs) =>
          fs.commit([
            {
              update: {
                name: `${ROOT}/TESSALY/${C1}/SYNC_CONFIG/settings`,
                fields: { enabled: { booleanValue: true } },
              },
            },
          ]),
        200,
      ],
      [
        'no token on what is shared today',
        undefined,
        (fs) => fs.batchGet([`${ROOT}/TESSALY/${C1}/APP_COMPANY_DETAIL/${C1}`]),
        200,
      ],
    ];
    for (const [what, token, call, status] of cases) {
      const answer = await call(client(standin.url, token));
      expect(answer.status, what).toBe(status);
      if (status === 401) expect(answer.body.error.status, what).toBe('UNAUTHENTICATED');
      if (status === 403) expect(answer.body.error.status, what).toBe('PERMISSION_DENIED');
    }
    // Nothing refused was written.
    const stored = await client(standin.url, a).batchGet([recordName(C1, 'Shared1')]);
    expect(stored.body[0].found.fields.v).toEqual(text('2'));
  });
});

describe('faults', () => {
  let standin: Standin;
  beforeAll(async () => {
    standin = await startStandin({ seed, allowFaults: true });
  });
  afterAll(async () => {
    await standin?.stop();
  });
  const order = (faults: unknown) => post(`${standin.url}/__standin/faults`, faults);

  it('is not served without --allow-faults', async () => {
    const plain = await startStandin({ seed });
    try {
      expect((await post(`${plain.url}/__standin/faults`, { failCommits: 1 })).status).toBe(404);
    } finally {
      await plain.stop();
    }
  });

  it('fails the next commits with 503 and applies nothing of them', async () => {
    const fs = client(standin.url);
    expect((await order({ failCommits: 2 })).body.failCommits).toBe(2);
    for (let i = 0; i < 2; i++) {
      const failed = await fs.commit([recordWrite(C1, 'Down1', {})]);
      expect(failed.status).toBe(503);
      expect(failed.body.error.status).toBe('UNAVAILABLE');
    }
    expect((await fs.batchGet([recordName(C1, 'Down1')])).body[0].missing).toBeTruthy();
    expect((await fs.commit([recordWrite(C1, 'Down1', {})])).status).toBe(200);
  });

  it('applies a commit and drops its answer', async () => {
    await order({ dropAnswers: 1 });
    const answer = await rawRequest(`${standin.url}/v1/${ROOT}:commit`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        writes: [recordWrite(C1, 'Dropped1', { v: text('sent once') }, { exists: false })],
      }),
    });
    expect(answer.status).toBe(0);
    const fs = client(standin.url);
    expect((await fs.batchGet([recordName(C1, 'Dropped1')])).body[0].found.fields.v).toEqual(
      text('sent once'),
    );
    // The retry meets its own write.
    const retry = await fs.commit([recordWrite(C1, 'Dropped1', {}, { exists: false })]);
    expect(retry.status).toBe(409);
  });

  it('keeps a commit from queries for a while, not from batchGet', async () => {
    const fs = client(standin.url);
    const visible = async (id: string) =>
      (await fs.runQuery(C1, pullQuery('SYNC_RECORDS', 1000))).body.some(
        (entry: any) => entry.document?.name === recordName(C1, id),
      );
    await order({ delayVisibility: { commits: 1, ms: 600_000 } });
    expect((await fs.commit([recordWrite(C1, 'Late1', {})])).status).toBe(200);
    expect((await fs.commit([recordWrite(C1, 'OnTime1', {})])).status).toBe(200);
    expect(await visible('Late1')).toBe(false);
    expect(await visible('OnTime1')).toBe(true);
    expect((await fs.batchGet([recordName(C1, 'Late1')])).body[0].found).toBeTruthy();

    await order({ delayVisibility: { commits: 1, ms: 300 } });
    expect((await fs.commit([recordWrite(C1, 'Late2', {})])).status).toBe(200);
    let seen = false;
    for (let i = 0; i < 100 && !seen; i++) {
      seen = await visible('Late2');
      if (!seen) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    expect(seen).toBe(true);
  });
});
