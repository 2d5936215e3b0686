import { describe, expect, it } from 'vitest';
import { xlsxFile } from '@/testing/xlsx-file';
import {
  MAX_IMPORT_ROWS,
  NO_HEADER_TEXT,
  readCsvTable,
  readXlsxTable,
  tooManyRowsText,
} from '@/records/import/read-table';

const utf8 = (text: string) => new TextEncoder().encode(text);
const BOM = [0xef, 0xbb, 0xbf];

/** Windows-1252 bytes of a text made only of characters that code page holds. */
function cp1252(text: string): Uint8Array {
  const high: Record<string, number> = { '€': 0x80, '’': 0x92, '–': 0x96 };
  return Uint8Array.from([...text].map((char) => high[char] ?? char.charCodeAt(0)));
}

describe('reading a CSV file', () => {
  it.each([
    {
      file: 'UTF-8 with a byte-order mark, commas',
      bytes: Uint8Array.from([
        ...BOM,
        ...utf8('Name,Phone,Amount\r\nरमेश कुमार,+91 98765 43210,"₹1,250.00"\r\n'),
      ]),
      encoding: 'UTF-8 with byte-order mark',
      delimiter: ',',
      header: ['Name', 'Phone', 'Amount'],
      rows: [['रमेश कुमार', '+91 98765 43210', '₹1,250.00']],
    },
    {
      file: 'code page 1252, semicolons',
      bytes: cp1252('Name;Amount\r\nJosé’s Café;€ 0042,50\r\n'),
      encoding: 'Windows-1252',
      delimiter: ';',
      header: ['Name', 'Amount'],
      rows: [['José’s Café', '€ 0042,50']],
    },
    {
      file: 'tabs, a quoted line break, an empty row and a ragged row',
      bytes: utf8('Name\tAddress\tPIN\nSELECT Traders\t"12 MG Road\nPune"\t007\n\n\t\t\nShort\n'),
      encoding: 'UTF-8',
      delimiter: '\t',
      header: ['Name', 'Address', 'PIN'],
      rows: [['SELECT Traders', '12 MG Road\nPune', '007'], ['Short']],
    },
  ])('$file', async ({ bytes, encoding, delimiter, header, rows }) => {
    const table = await readCsvTable(bytes);
    expect(table).toMatchObject({ encoding, delimiter, header });
    expect(table.rows.map((row) => row.cells)).toEqual(rows);
  });

  it('numbers each row as the file does, the header being row 1', async () => {
    const table = await readCsvTable(utf8('a,b\n1,"x\ny"\n\n2,z\n'));
    expect(table.rows.map((row) => row.row)).toEqual([2, 4]);
  });

  it('refuses a file with more than 100,000 rows, and one without a header', async () => {
    const longest = 'n\n' + '1\n'.repeat(MAX_IMPORT_ROWS);
    expect((await readCsvTable(utf8(longest))).rows).toHaveLength(MAX_IMPORT_ROWS);
    await expect(readCsvTable(utf8(longest + '2\n'))).rejects.toThrow(
      tooManyRowsText(MAX_IMPORT_ROWS + 1),
    );
    await expect(readCsvTable(utf8('\n,,\n'))).rejects.toThrow(NO_HEADER_TEXT);
  });
});

describe('reading an .xlsx workbook', () => {
  const workbook = xlsxFile([
    {
      name: 'Parties',
      rows: [
        ['Name', 'Phone', 'Amount', 'Due', 'Total', 'Paid'],
        [
          'अनीता',
          '+91 90000 00001',
          1250.5,
          { date: 45292 },
          { formula: 'C2*2', result: 2501 },
          true,
        ],
        [null, null, null, null, null, null],
        ['0042 Traders', '022 2345', 0.1 + 0.2, { date: 45292.5 }, 12345678901234, false],
      ],
    },
    { name: 'Second', rows: [['Code'], ['B7']] },
  ]);

  it('turns numbers, dates and formula results into canonical text, and skips empty rows', async () => {
    const table = await readXlsxTable(workbook);
    expect(table).toMatchObject({
      sheets: ['Parties', 'Second'],
      sheet: 'Parties',
      header: ['Name', 'Phone', 'Amount', 'Due', 'Total', 'Paid'],
    });
    expect(table.rows).toEqual([
      { row: 2, cells: ['अनीता', '+91 90000 00001', '1250.5', '2024-01-01', '2501', 'TRUE'] },
      {
        row: 4,
        cells: ['0042 Traders', '022 2345', '0.3', '2024-01-01 12:00', '12345678901234', 'FALSE'],
      },
    ]);
  });

  it('names the kind of file it could not read', async () => {
    await expect(readXlsxTable(utf8('Name,City\n'))).rejects.toThrow(
      'The file could not be read as an .xlsx workbook: ',
    );
    await expect(readCsvTable(utf8('Name\n"Ravi\n'))).rejects.toThrow(
      'The file could not be read as CSV: ',
    );
  });

  it('reads the sheet chosen', async () => {
    const table = await readXlsxTable(workbook, 'Second');
    expect(table).toMatchObject({ sheet: 'Second', header: ['Code'] });
    expect(table.rows).toEqual([{ row: 2, cells: ['B7'] }]);
  });
});
