// The .xlsx reader of IMPORT in the real window (WebKitGTK, page origin tessaly://app): a sheet
// large enough that the reader's unzipper inflates it in a worker made from a blob address, read
// by the very chunk the window loads when a workbook is imported.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { xlsxFile, type XlsxCell } from '../../ui/testing/xlsx-file';
import type { Session } from './webdriver';
import { startWindowSession, type WindowSession } from './window-session';

const repoRoot = resolve(__dirname, '../..');
// The bundle the window embeds (scripts/build-interface.sh).
const assets = join(repoRoot, 'build/ui-dist/assets');
const ROWS = 6_000;

let running: WindowSession;
let session: Session;

beforeAll(async () => {
  running = await startWindowSession('xlsx-reader');
  ({ session } = running);
});

afterAll(async () => {
  await running?.stop();
});

/** The bundle's chunk of the .xlsx reader, found by a name only it holds. */
function readerChunk(): string {
  const chunk = readdirSync(assets).find(
    (name) =>
      name.endsWith('.js') &&
      readFileSync(join(assets, name), 'utf8').includes('SheetNotFoundError') &&
      !name.startsWith('record-list-screen'),
  );
  if (!chunk) throw new Error(`no .xlsx reader chunk in ${assets}`);
  return chunk;
}

it('reads a large sheet in the window', async () => {
  const rows: XlsxCell[][] = [
    ['Party Name', 'Amount', 'Due'],
    ...Array.from({ length: ROWS }, (_, i): XlsxCell[] => [`रमेश ${i}`, i + 0.5, { date: 45292 }]),
  ];
  const base64 = Buffer.from(xlsxFile([{ name: 'Parties', rows }])).toString('base64');
  const answer = await session.executeAsync<{ rows?: number; last?: unknown[]; error?: string }>(
    `const done = arguments[arguments.length - 1];
     const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
     import(new URL('/assets/' + arguments[0], location.href).href)
       .then((reader) => reader.default(bytes.buffer, { trim: false }))
       .then((sheets) => {
         const data = sheets[0].data;
         const last = data[data.length - 1];
         done({ rows: data.length, last: [last[0], last[1], last[2] instanceof Date ? last[2].toISOString() : null] });
       }, (error) => done({ error: String(error && error.message) }));`,
    [readerChunk(), base64],
  );
  expect(answer).toEqual({
    rows: ROWS + 1,
    last: [`रमेश ${ROWS - 1}`, ROWS - 0.5, '2024-01-01T00:00:00.000Z'],
  });
});
