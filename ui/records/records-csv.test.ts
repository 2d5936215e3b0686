import { describe, expect, it } from 'vitest';
import { parse } from 'csv-parse/sync';
import type { RecordRow } from '@/records/record-tables';
import { csvField, csvFileName, recordsCsv, UTF8_BOM } from '@/records/records-csv';

const comps = [
  { cname: 'Customer Name', label: 'customer_name' },
  { cname: 'Amount, ₹', label: 'amount' },
  { cname: 'Note "inner"', label: 'note' },
  { cname: 'SELECT', label: 'select_2' },
];

describe('recordsCsv', () => {
  it('reads back field for field with a CSV parser', () => {
    const rows: RecordRow[] = [
      {
        id: 'a1',
        customer_name: 'रमेश कुमार',
        amount: 1250.5,
        note: 'said "pay later", ok',
        select_2: null,
      },
      { id: 'a2', customer_name: 'Line one\nLine two\r\nthree', amount: '₹ 1,00,000', note: '' },
      { id: 'a3', customer_name: ' spaced ', amount: 0, note: 'DROP TABLE x;', select_2: '42' },
    ];
    const text = recordsCsv(comps, rows);
    expect(text.startsWith(UTF8_BOM)).toBe(true);
    const parsed = parse(text, { bom: true, relax_column_count: false }) as string[][];
    expect(parsed).toEqual([
      ['Customer Name', 'Amount, ₹', 'Note "inner"', 'SELECT'],
      ['रमेश कुमार', '1250.5', 'said "pay later", ok', ''],
      ['Line one\nLine two\r\nthree', '₹ 1,00,000', '', ''],
      [' spaced ', '0', 'DROP TABLE x;', '42'],
    ]);
  });

  it('ends every line with CR LF and quotes only fields that need it', () => {
    const text = recordsCsv(
      [{ cname: 'Name', label: 'name' }],
      [{ name: 'plain' }, { name: 'a"b' }],
    );
    expect(text).toBe(`${UTF8_BOM}Name\r\nplain\r\n"a""b"\r\n`);
  });

  it('writes the header alone when there are no rows', () => {
    expect(recordsCsv(comps.slice(0, 1), [])).toBe(`${UTF8_BOM}Customer Name\r\n`);
  });
});

describe('cells a spreadsheet would run as formulas', () => {
  it.each([
    ['=HYPERLINK("http://x","y")', `"'=HYPERLINK(""http://x"",""y"")"`],
    ['@SUM(A1:A2)', "'@SUM(A1:A2)"],
    ['\tcmd', "'\tcmd"],
    ['\r=1+1', `"'\r=1+1"`],
    ['+cmd|" /C calc"!A0', `"'+cmd|"" /C calc""!A0"`],
    ['-2+3', "'-2+3"],
    ['-', '-'],
    ['+', "'+"],
    ['+91 98765 43210', '+91 98765 43210'],
    ['-5', '-5'],
    ['+1 (555) 010-9999', '+1 (555) 010-9999'],
    ['-12.50', '-12.50'],
    ['a=b', 'a=b'],
    ['रमेश = 5', 'रमेश = 5'],
    ['', ''],
  ])('%j -> %j', (value, field) => expect(csvField(value)).toBe(field));

  it('guards the header and the values alike, numbers stay numbers', () => {
    const text = recordsCsv(
      [
        { cname: '=1+1', label: 'a' },
        { cname: 'Phone', label: 'phone' },
      ],
      [{ a: -7, phone: '+91 98765 43210' }],
    );
    expect(text).toBe(`${UTF8_BOM}'=1+1,Phone\r\n-7,+91 98765 43210\r\n`);
  });
});

describe('csvFileName', () => {
  it.each([
    ['Invoice 2026/27: GST', 'Invoice 2026 27  GST.csv'],
    ['बिल', 'बिल.csv'],
    ['  ', 'records.csv'],
  ])('%s -> %s', (name, file) => expect(csvFileName(name)).toBe(file));
});
