// The account directory endpoints of the stand-in, called the way the interface calls them.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import { startStandin, type Standin } from '../tests/support/services';
import { post } from './standin-client';

const seed = join(__dirname, 'test-fixtures/small-seed.json');
let standin: Standin;

beforeAll(async () => {
  standin = await startStandin({ seed });
});
afterAll(async () => {
  await standin?.stop();
});

const getRows = (tableName: string, params: unknown) =>
  post(`${standin.url}/norvik/fsdb/get/rows`, { tableName, params });
const getById = (tableName: string, id: string) =>
  post(`${standin.url}/norvik/fsdb/get/id`, { tableName, params: { id } });
const update = (tableName: string, columns: unknown, id: string) =>
  post(`${standin.url}/norvik/fsdb/update`, { tableName, columns, params: { id } });

describe('get/rows', () => {
  it('answers every row equal on all given fields, in the directory order', async () => {
    const byPhone = await getRows('CRM_SOFT_USER', { phoneNo: '8000000001' });
    expect(byPhone.status).toBe(200);
    expect(byPhone.body.SUCCESS).toBe(2);
    expect(byPhone.body.CONTENTS.map((r: { id: string }) => r.id)).toEqual(['U1', 'U2']);

    const both = await getRows('CRM_SOFT_USER', {
      phoneNo: '8000000001',
      companyId: 'CompanyTwo0000000002',
    });
    expect(both.body).toEqual({
      SUCCESS: 1,
      CONTENTS: [
        {
          id: 'U2',
          phoneNo: '8000000001',
          appName: 'TESSALY',
          companyId: 'CompanyTwo0000000002',
          contactId: 'P1',
          iid: 'I2',
          lastActive: 9,
        },
      ],
    });
  });

  it('answers SUCCESS 0 when nothing matches', async () => {
    const none = await getRows('CRM_SOFT_USER', { phoneNo: '0000000000' });
    expect(none.status).toBe(200);
    expect(none.body.SUCCESS).toBe(0);
    expect(none.body.CONTENTS).toEqual([]);
  });
});

describe('get/id and update', () => {
  it('sets the given columns of one row and keeps its other fields', async () => {
    const before = await getById('CRM_COMPANY', 'CompanyOne0000000001');
    expect(before.body).toEqual({
      SUCCESS: 1,
      CONTENTS: { id: 'CompanyOne0000000001', companyName: 'Company One', lastActive: 1 },
    });

    const answer = await update(
      'CRM_COMPANY',
      { lastActive: 1765800000123, updateOn: 1765800000123 },
      'CompanyOne0000000001',
    );
    expect(answer.status).toBe(200);
    const after = await getById('CRM_COMPANY', 'CompanyOne0000000001');
    expect(after.body.CONTENTS).toEqual({
      id: 'CompanyOne0000000001',
      companyName: 'Company One',
      lastActive: 1765800000123,
      updateOn: 1765800000123,
    });
  });

  it('binds a device to an account and finds the account by it', async () => {
    await update(
      'CRM_SOFT_USER',
      { deviceId: 'Device00000000000001', updateOn: 1, lastActive: 1 },
      'U1',
    );
    const found = await getRows('CRM_SOFT_USER', { deviceId: 'Device00000000000001' });
    expect(found.body.CONTENTS.map((r: { id: string }) => r.id)).toEqual(['U1']);
  });

  it('answers SUCCESS 0 for a missing row and creates nothing', async () => {
    expect((await getById('CRM_SOFT_USER', 'Nobody')).body.SUCCESS).toBe(0);
    const answer = await update('CRM_SOFT_USER', { deviceId: 'X' }, 'Nobody');
    expect(answer.status).toBe(200);
    expect(answer.body.SUCCESS).toBe(0);
    expect((await getById('CRM_SOFT_USER', 'Nobody')).body.SUCCESS).toBe(0);
  });
});

describe('bad requests', () => {
  it('refuses them with a JSON error and changes nothing', async () => {
    const cases: Array<[string, unknown, number]> = [
      [
        'update',
        '{"tableName":"CRM_SOFT_USER","columns":{"deviceId":"Bad"},"params":{"id":"U3"}',
        400,
      ],
      [
        'update',
        { tableName: 'CRM_USERS', columns: { deviceId: 'Bad' }, params: { id: 'U3' } },
        404,
      ],
      ['update', { tableName: 'CRM_SOFT_USER', columns: ['deviceId'], params: { id: 'U3' } }, 400],
      ['update', { tableName: 'CRM_SOFT_USER', columns: { deviceId: 'Bad' } }, 400],
      ['get/rows', { tableName: "CRM_SOFT_USER'; DROP TABLE x; --", params: { id: 'U3' } }, 404],
      ['get/rows', { tableName: 'CRM_SOFT_USER' }, 400],
      ['get/id', { tableName: 'CRM_SOFT_USER', params: {} }, 400],
      ['get/id', 'not json', 400],
    ];
    for (const [endpoint, body, status] of cases) {
      const answer = await post(`${standin.url}/norvik/fsdb/${endpoint}`, body);
      expect(answer.status, JSON.stringify(body)).toBe(status);
      expect(answer.body.error.message, JSON.stringify(body)).toEqual(expect.any(String));
    }
    const row = await getById('CRM_SOFT_USER', 'U3');
    expect(row.body.CONTENTS.deviceId).toBeUndefined();
  });

  it('answers an unknown path with a JSON 404', async () => {
    const answer = await post(`${standin.url}/norvik/fsdb/delete`, { tableName: 'CRM_SOFT_USER' });
    expect(answer.status).toBe(404);
    expect(answer.body.error.status).toBe('NOT_FOUND');
  });
});
