// The Firestore subset of the stand-in, driven by the real Firestore Lite client.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import {
  collection,
  deleteDoc,
  deleteField,
  doc,
  documentId,
  getDoc,
  getDocs,
  limit,
  orderBy,
  query,
  setDoc,
  startAfter,
  Timestamp,
  updateDoc,
  where,
  type Firestore,
} from 'firebase/firestore/lite';
import { startStandin, type Standin } from '../tests/support/services';
import { firestoreFor, post } from './standin-client';

const seed = join(__dirname, 'test-fixtures/small-seed.json');
const COMPANY = 'CompanyOne0000000001';
let standin: Standin;
let db: Firestore;

beforeAll(async () => {
  standin = await startStandin({ seed });
  db = firestoreFor(standin.url);
});
afterAll(async () => {
  await standin?.stop();
});

const logOf = (company: string) => collection(doc(db, 'TESSALY', company), 'APP_LOG_HISTORY');

describe('documents', () => {
  it('reads a seeded document and reports a missing one as absent', async () => {
    const found = await getDoc(doc(db, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', COMPANY));
    expect(found.exists()).toBe(true);
    expect(found.data()?.companyName).toBe('Company One');
    expect((found.data()?.since as Timestamp).toMillis()).toBe(
      Date.parse('2024-12-19T00:24:50.123Z'),
    );

    const missing = await getDoc(
      doc(db, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', 'NoSuchDocument000001'),
    );
    expect(missing.exists()).toBe(false);
  });

  it('keeps every value type as written and replaces the whole document on set', async () => {
    const ref = doc(db, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', 'Types');
    const value = {
      text: 'ä ✓ "quoted"',
      whole: 1734567890123,
      fraction: 12.5,
      big: Number.MAX_SAFE_INTEGER,
      nothing: null,
      yes: true,
      when: Timestamp.fromMillis(1734567890123),
      list: [1, 'two', 3],
      nested: { inner: { deep: 'x' } },
    };
    await setDoc(ref, value);
    expect((await getDoc(ref)).data()).toEqual(value);

    await setDoc(ref, { only: 'this' });
    expect((await getDoc(ref)).data()).toEqual({ only: 'this' });
  });

  it('merges named fields on update and refuses to update a missing document', async () => {
    const ref = doc(db, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', 'Merge');
    await setDoc(ref, { keep: 1, drop: 2, nested: { a: 1, b: 2 } });
    await updateDoc(ref, { drop: deleteField(), 'nested.b': 3, added: 'x' });
    expect((await getDoc(ref)).data()).toEqual({ keep: 1, nested: { a: 1, b: 3 }, added: 'x' });
    await setDoc(ref, { other: true }, { merge: true });
    expect((await getDoc(ref)).data()).toMatchObject({ keep: 1, other: true });

    const missing = doc(db, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', 'NeverWritten');
    await expect(updateDoc(missing, { a: 1 })).rejects.toMatchObject({ code: 'not-found' });
    expect((await getDoc(missing)).exists()).toBe(false);
  });

  it('deletes a document, and deleting a missing one is no error', async () => {
    const ref = doc(logOf(COMPANY), 'Gone0000000000000001');
    await setDoc(ref, { iid: 'G1' });
    await deleteDoc(ref);
    expect((await getDoc(ref)).exists()).toBe(false);
    await expect(deleteDoc(ref)).resolves.toBeUndefined();
  });

  it('keeps documents of different companies apart', async () => {
    await setDoc(doc(logOf('CompanyTwo0000000002'), 'Same0000000000000001'), { iid: 'S2' });
    expect((await getDoc(doc(logOf(COMPANY), 'Same0000000000000001'))).exists()).toBe(false);
  });
});

describe('queries', () => {
  it('answers the direct children under the company whose iid matches, sorted by id', async () => {
    const company = 'QueryCompany00000001';
    await setDoc(doc(logOf(company), 'DeviceB'), { iid: 'X1', cid: company, updateOn: 2 });
    await setDoc(doc(logOf(company), 'DeviceA'), { iid: 'X1', cid: company, updateOn: 1 });
    await setDoc(doc(logOf(company), 'DeviceC'), { iid: 'X2', cid: company, updateOn: 3 });
    await setDoc(doc(logOf('OtherCompany00000001'), 'DeviceD'), { iid: 'X1' });
    await setDoc(doc(logOf(company), 'DeviceA', 'NESTED', 'Child'), { iid: 'X1' });

    const result = await getDocs(query(logOf(company), where('iid', '==', 'X1')));
    expect(result.docs.map((d) => d.id)).toEqual(['DeviceA', 'DeviceB']);
    expect(result.docs[0].data()).toEqual({ iid: 'X1', cid: company, updateOn: 1 });

    const none = await getDocs(query(logOf(company), where('iid', '==', 'nobody')));
    expect(none.empty).toBe(true);
  });

  it('finds children of a document whose id needs escaping in the address', async () => {
    const company = 'Ümlaut company %2F #1?';
    await setDoc(doc(logOf(company), 'Device 1'), { iid: 'E1' });
    const result = await getDocs(query(logOf(company), where('iid', '==', 'E1')));
    expect(result.docs.map((d) => d.ref.path)).toEqual([
      `TESSALY/${company}/APP_LOG_HISTORY/Device 1`,
    ]);
  });

  it('compares whole numbers and fractions by value', async () => {
    const numbers = collection(db, 'NUMBERS');
    await setDoc(doc(numbers, 'int'), { n: 5 });
    await setDoc(doc(numbers, 'double'), { n: 5.5 });
    await setDoc(doc(numbers, 'text'), { n: '5' });
    const five = await getDocs(query(numbers, where('n', '==', 5.0)));
    expect(five.docs.map((d) => d.id)).toEqual(['int']);
    const fraction = await getDocs(query(numbers, where('n', '==', 5.5)));
    expect(fraction.docs.map((d) => d.id)).toEqual(['double']);
  });

  it('refuses a query it cannot answer instead of answering wrongly', async () => {
    await expect(getDocs(query(logOf(COMPANY), where('updateOn', '!=', 1)))).rejects.toMatchObject({
      code: 'unimplemented',
    });
  });

  it('answers range filters on timestamps in order, after a cursor, with a limit', async () => {
    const times = collection(doc(db, 'TESSALY', COMPANY), 'TIMES');
    const at = (seconds: number) => Timestamp.fromMillis(Date.UTC(2026, 0, 1, 0, 0, seconds));
    for (const [id, seconds] of [
      ['d', 3],
      ['b', 1],
      ['c', 2],
      ['a', 1],
    ] as const) {
      await setDoc(doc(times, id), { at: at(seconds) });
    }
    await setDoc(doc(times, 'untimed'), { other: 1 });
    const later = await getDocs(query(times, where('at', '>', at(1)), orderBy('at')));
    expect(later.docs.map((d) => d.id)).toEqual(['c', 'd']);
    const paged = await getDocs(
      query(times, orderBy('at'), orderBy(documentId()), startAfter(at(1), 'a'), limit(2)),
    );
    expect(paged.docs.map((d) => d.id)).toEqual(['b', 'c']);
  });
});

describe('protocol errors', () => {
  const base = () => `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents`;

  it('answers malformed bodies with a Firestore error and stores nothing', async () => {
    const name =
      'projects/demo-tessaly/databases/(default)/documents/TESSALY/C/APP_LOG_HISTORY/Bad';
    const cases: Array<[string, unknown]> = [
      [':commit', '{"writes":['],
      [':commit', { writes: [{ update: { name, fields: { iid: 'plain' } } }] }],
      [
        ':commit',
        { writes: [{ update: { name: name.replace('demo-tessaly', 'other'), fields: {} } }] },
      ],
      [':batchGet', { documents: 'x' }],
    ];
    for (const [method, body] of cases) {
      const answer = await post(base() + method, body);
      expect(answer.status, JSON.stringify(body)).toBe(400);
      expect(answer.body.error).toMatchObject({ code: 400, status: 'INVALID_ARGUMENT' });
      expect(answer.body.error.message).toEqual(expect.any(String));
    }
    const check = await post(base() + ':batchGet', { documents: [name] });
    expect(check.body[0].missing).toBe(name);
  });

  it('refuses unknown methods with 404', async () => {
    expect((await post(base() + ':beginTransaction', {})).status).toBe(404);
    expect((await post(base() + '/TESSALY/C:batchGet', { documents: [] })).status).toBe(404);
  });
});

describe('projects', () => {
  it('refuses another project as the Firestore service does, and another database', async () => {
    const other = firestoreFor(standin.url, 'demo-other-app');
    await expect(
      getDoc(doc(other, 'TESSALY', COMPANY, 'APP_COMPANY_DETAIL', COMPANY)),
    ).rejects.toMatchObject({
      code: 'permission-denied',
    });
    await expect(
      setDoc(doc(other, 'TESSALY', 'Planted0000000000001'), { x: 1 }),
    ).rejects.toMatchObject({
      code: 'permission-denied',
    });
    const name = 'projects/demo-tessaly/databases/(default)/documents/TESSALY/Planted0000000000001';
    expect(
      (
        await post(
          `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:batchGet`,
          { documents: [name] },
        )
      ).body[0].missing,
    ).toBe(name);

    const answer = await post(
      `${standin.url}/v1/projects/demo-other-app/databases/(default)/documents:batchGet`,
      { documents: [] },
    );
    expect(answer.body.error).toEqual({
      code: 403,
      status: 'PERMISSION_DENIED',
      message: 'Permission denied on resource project demo-other-app.',
    });
    const database = await post(
      `${standin.url}/v1/projects/demo-tessaly/databases/second/documents:batchGet`,
      {
        documents: ['projects/demo-tessaly/databases/second/documents/TESSALY/C1'],
      },
    );
    expect(database.status).toBe(404);
    expect(database.body.error.status).toBe('NOT_FOUND');
  });
});

describe('timestamps', () => {
  it('stores a time written with an offset in UTC, so the client can read it back', async () => {
    const path = `TESSALY/${COMPANY}/APP_LOG_HISTORY/Offset00000000000001`;
    const name = `projects/demo-tessaly/databases/(default)/documents/${path}`;
    const written = await post(
      `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:commit`,
      {
        writes: [
          {
            update: {
              name,
              fields: {
                at: { timestampValue: '2024-12-19T05:54:50.5+05:30' },
                list: { arrayValue: { values: [{ timestampValue: '2024-12-18T19:24:50-05:00' }] } },
              },
            },
          },
        ],
      },
    );
    expect(written.status).toBe(200);
    const raw = await post(
      `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:batchGet`,
      { documents: [name] },
    );
    expect(raw.body[0].found.fields.at).toEqual({ timestampValue: '2024-12-19T00:24:50.500Z' });
    for (const time of [
      raw.body[0].readTime,
      raw.body[0].found.updateTime,
      raw.body[0].found.createTime,
    ])
      expect(time).toMatch(/Z$/);

    const read = await getDoc(doc(db, path));
    expect((read.get('at') as Timestamp).toMillis()).toBe(Date.parse('2024-12-19T00:24:50.500Z'));
    expect((read.get('list')[0] as Timestamp).toMillis()).toBe(Date.parse('2024-12-19T00:24:50Z'));
  });

  it('refuses a time outside the years 0001 to 9999', async () => {
    const name = `projects/demo-tessaly/databases/(default)/documents/TESSALY/${COMPANY}/APP_LOG_HISTORY/Far00000000000000001`;
    const answer = await post(
      `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents:commit`,
      {
        writes: [
          { update: { name, fields: { at: { timestampValue: '9999-12-31T23:59:59-01:00' } } } },
        ],
      },
    );
    expect(answer.status).toBe(400);
    expect(answer.body.error.message).toContain('0001 and 9999');
  });
});

describe('batchGet', () => {
  it('reads the documents it is asked for from one snapshot while commits change them together', async () => {
    const names = ['Pair0000000000000001', 'Pair0000000000000002'].map(
      (id) =>
        `projects/demo-tessaly/databases/(default)/documents/TESSALY/${COMPANY}/APP_LOG_HISTORY/${id}`,
    );
    const base = `${standin.url}/v1/projects/demo-tessaly/databases/(default)/documents`;
    const writeBoth = (n: number) =>
      post(`${base}:commit`, {
        writes: names.map((name) => ({
          update: { name, fields: { n: { integerValue: String(n) } } },
        })),
      });
    await writeBoth(0);
    let writing = true;
    const writers = [0, 1, 2].map(async (w) => {
      for (let n = 1; writing; n++) await writeBoth(n * 3 + w);
    });
    // Many names to a request keep a read long enough for commits to land inside an unguarded one.
    const asked = Array.from({ length: 300 }, () => names).flat();
    const torn: string[] = [];
    try {
      for (let i = 0; i < 100; i++) {
        const read = await post(`${base}:batchGet`, { documents: asked });
        const seen = new Set(
          read.body.map(
            (entry: { found: { fields: { n: { integerValue: string } } } }) =>
              entry.found.fields.n.integerValue,
          ),
        );
        if (seen.size !== 1) torn.push([...seen].join(' / '));
      }
    } finally {
      writing = false;
      await Promise.all(writers);
    }
    expect(torn).toEqual([]);
  });
});
