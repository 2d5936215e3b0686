import { describe, expect, it } from 'vitest';
import { labelFromName } from '@/designer/label-from-name';

describe('labelFromName', () => {
  it.each([
    ['Name', 'name'],
    ['Party Name', 'party_name'],
    [' Party Name', 'col__party_name'],
    ['Amount (Rs.)', 'amount_rs'],
    ['Invoice No 2', 'invoice_no'],
    ['Select', 'select_col'],
    ['Select ', 'select'],
    ['12345', 'col'],
    ['', 'col'],
  ])('turns %j into %j', (name, label) => {
    expect(labelFromName(name)).toBe(label);
  });

  it.each([
    ['a run of mixed blanks and tabs', 'Party \t  Name', 'party_name'],
    ['the no-break space', 'Party\u00a0Name', 'party_name'],
    [
      'the ideographic space and narrow no-break space',
      'Party\u3000Gross\u202fName',
      'party_gross_name',
    ],
    ['a line break', 'Party\nName', 'party_name'],
    ['letters outside ASCII', 'Café Näme', 'caf_nme'],
    ['punctuation between words', 'Bill-To/Ship-To', 'billtoshipto'],
  ])('handles %s', (_case, name, label) => {
    expect(labelFromName(name)).toBe(label);
  });

  it.each(['select', 'from', 'where', 'table', 'index', 'create', 'insert', 'update', 'delete'])(
    'keeps the reserved word %j out of the column names',
    (word) => {
      expect(labelFromName(word.toUpperCase())).toBe(`${word}_col`);
      expect(labelFromName(`${word} `)).toBe(word);
    },
  );

  it('gives names differing only in letter case the same label', () => {
    expect(labelFromName('Party NAME')).toBe(labelFromName('party name'));
  });

  it('cuts long labels to 60 characters before dropping trailing underscores', () => {
    expect(labelFromName('a'.repeat(70))).toBe('a'.repeat(60));
    expect(labelFromName(`${'a'.repeat(59)} b`)).toBe('a'.repeat(59));
    expect(labelFromName(`${'a'.repeat(60)}   b`)).toBe('a'.repeat(60));
  });

  it('does not treat the byte-order mark as whitespace', () => {
    expect(labelFromName('Party\ufeffName')).toBe('partyname');
  });
});
