import { describe, expect, it } from 'vitest';
import { newComponent, type PrintComponent } from '@/designer/print-config';
import {
  columnName,
  importTargets,
  importedRecords,
  matchColumns,
} from '@/records/import/column-matching';

const comp = (cname: string, label: string, type = 'text'): PrintComponent => ({
  ...newComponent(),
  cname,
  label,
  type,
});

describe('matching columns to components', () => {
  const targets = importTargets([
    comp('Party Name', 'party_name'),
    comp('Party Name copy', 'party_name'),
    comp('ID', 'id'),
    comp('GSTIN 2', 'gstin_2'),
    comp('Amount', 'amount', 'Number'),
  ]);

  it('offers one target per label and none for the fixed columns', () => {
    expect(targets.map((t) => [t.label, t.numeric])).toEqual([
      ['party_name', false],
      ['gstin_2', false],
      ['amount', true],
    ]);
  });

  it('matches by name, else by label, ignoring case and blanks; a column fills one target', () => {
    expect(matchColumns(['  PARTY NAME ', 'gstin_2', 'Notes', 'amount'], targets)).toEqual([
      0, 1, 3,
    ]);
    expect(matchColumns(['party name', 'Party Name'], targets)).toEqual([0, null, null]);
  });

  it('refuses a number field value its column would not keep as written, naming row and column', () => {
    const header = ['Party Name', 'Amount'];
    const rows = (amount: string) => [{ row: 7, cells: ['Ravi', amount] }];
    for (const kept of ['42', '-7', '0', 'twelve', '+91 98765 43210', '']) {
      expect(importedRecords(rows(kept), header, targets, [0, null, 1])[0].amount).toBe(kept);
    }
    for (const changed of ['007', '12.50', '1e3', ' 5']) {
      expect(() => importedRecords(rows(changed), header, targets, [0, null, 1])).toThrow(
        'Row 7, column B (Amount):',
      );
    }
  });

  it('names columns as a spreadsheet does', () => {
    expect([columnName(0), columnName(25), columnName(26), columnName(701, ' Notes ')]).toEqual([
      'A',
      'Z',
      'AA',
      'ZZ (Notes)',
    ]);
  });
});
