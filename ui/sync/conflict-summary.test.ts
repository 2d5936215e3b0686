import { describe, expect, it } from 'vitest';
import { conflictSummary } from '@/sync/conflict-summary';
import type { SyncConflict } from '@/sync/sync-conflicts';

const names = new Map([['Conf1', 'Job Card 2']]);
const conflict = (fields: Partial<SyncConflict>): SyncConflict => ({
  id: 1,
  collection: 'SYNC_RECORDS',
  docId: 'Rec1',
  confId: 'Conf1',
  mine: {},
  theirsTime: null,
  createOn: 0,
  ...fields,
});

describe('the one line naming a collision', () => {
  it.each([
    [
      'a record: its form and the values kept, without the bookkeeping columns or empty values',
      conflict({
        mine: {
          ID: 'Rec1',
          Customer: 'राम Traders',
          Note: '',
          Gone: null,
          Amount: 0,
          cid: 'C',
          updateOn: 0,
        },
      }),
      'Job Card 2: राम Traders · 0',
    ],
    [
      'a record of a form not stored here',
      conflict({ confId: 'Other', mine: { A: 'x' } }),
      'Record: x',
    ],
    [
      'a design: the name it was kept with',
      conflict({
        collection: 'SYNC_DESIGNS',
        docId: 'Conf1',
        mine: { page: { configName: 'SELECT Form' } },
      }),
      'Design SELECT Form',
    ],
    [
      'a design kept without a name: the stored one',
      conflict({ collection: 'SYNC_DESIGNS', docId: 'Conf1', mine: {} }),
      'Design Job Card 2',
    ],
  ])('%s', (_, collision, expected) => {
    expect(conflictSummary(collision, (id) => names.get(id))).toBe(expected);
  });
});
