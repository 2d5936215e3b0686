import { describe, expect, it } from 'vitest';
import { assignLabels, type LabelledComponent } from '@/designer/component-labels';

/** Added in the designer: a numeric id and the default label of new components. */
const added = (cname: string): LabelledComponent => ({ id: 1767225600000, cname, label: 'name' });
/** Read from the database: a minted id and the label it was stored with. */
const stored = (cname: string, label: string): LabelledComponent => ({
  id: `Stored${label}`.padEnd(20, 'x'),
  cname,
  label,
});

describe('assignLabels', () => {
  it.each([
    ['names that lose their digits', ['Item 1', 'Item 2', 'Item 3'], ['item', 'item_2', 'item_3']],
    [
      'names that differ in letter case only',
      ['Name', 'NAME', 'name'],
      ['name', 'name_2', 'name_3'],
    ],
    ['two Devanagari names, both without ASCII letters', ['ग्राहक का नाम', 'पता'], ['col', 'col_2']],
    [
      'the record table own columns, in any case',
      ['ID', 'Cid', 'UpdateOn', 'updateon'],
      ['id_2', 'cid_2', 'updateon_2', 'updateon_3'],
    ],
    ['SQL keywords, kept as they are', ['To', 'Order', 'Group'], ['to', 'order', 'group']],
    [
      'names with digits and underscores that derive one label',
      ['Total', 'Total 2', 'Total_2'],
      ['total', 'total_2', 'total_3'],
    ],
  ])('makes %s unique', (_case, names, labels) => {
    expect(assignLabels(names.map(added))).toEqual(labels);
  });

  it('numbers 20,000 components of one name in order, past labels already stored', () => {
    const comps = Array.from({ length: 20_000 }, () => added('Item'));
    comps[5] = stored('Item', 'item_3');
    const labels = assignLabels(comps);
    expect(new Set(labels.map((label) => label.toLowerCase())).size).toBe(20_000);
    expect(labels.slice(0, 7)).toEqual([
      'item',
      'item_2',
      'item_4',
      'item_5',
      'item_6',
      'item_3',
      'item_7',
    ]);
    expect(labels[19_999]).toBe('item_20000');
  });

  it('keeps a stored row id name but never derives one', () => {
    expect(assignLabels([stored('Row', 'rowid'), added('rowid '), added('OID')])).toEqual([
      'rowid',
      'rowid_2',
      'oid_2',
    ]);
  });

  it('keeps the label of a loaded component whatever its name became, and claims stored labels first', () => {
    const comps = [
      added('Party'),
      stored('Customer (renamed)', 'party'),
      added('Party'),
      stored('Amount', 'amount_2'),
    ];
    expect(assignLabels(comps)).toEqual(['party_2', 'party', 'party_3', 'amount_2']);
  });

  it('gives fresh labels to the later holders of a label stored twice, and to a stored own column', () => {
    const comps = [
      stored('Item 1', 'item'),
      stored('Item 2', 'item'),
      stored('ITEM 3', 'ITEM'),
      stored('ID', 'id'),
      stored('Blank', ''),
    ];
    expect(assignLabels(comps)).toEqual(['item', 'item_2', 'item_3', 'id_2', 'blank']);
  });
});
