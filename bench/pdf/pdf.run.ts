// Benchmark of SAVE AS PDF: the record list's 300 ticked records of a 10-field A4 design saved
// as one PDF by the real window (WebKitGTK printing to a file), on the form's scan and on white
// paper. Each run starts the test build on a fresh home; the time runs from the press of the
// button (noted by the page) to the PDF in place (its last write). Prints medians and the size.
import { statSync } from 'node:fs';
import { it } from 'vitest';
import { COMPANY, PREVIEW_TABLE, printFromWindow } from '../../tests/native/print-window';
import { pngBase64 } from '../../tests/support/png';
import type { Design } from '../../tests/e2e/print-fidelity-pdf';
import { QUICK, benchRuns, median } from '../bench-run';

const RUNS = benchRuns(3);
const RECORDS = QUICK ? 30 : 300;

const design: Design = {
  name: 'PDF Bench 10 Fields',
  w: 210,
  h: 297,
  fields: Array.from({ length: 10 }, (_, i) => ({
    cname: `Field ${i + 1}`,
    label: `field_${i + 1}`,
    value: '',
    x: 40 + (i % 2) * 360,
    y: 40 + Math.floor(i / 2) * 90,
    w: 300,
    size: 14,
  })),
};
const records = Array.from({ length: RECORDS }, (_, n) =>
  Object.fromEntries(design.fields.map((f, i) => [f.label, `${f.cname} ${n} मूल्य ${i}`])),
);
// A scan-sized form (A4 at 100 dpi) with ruled lines and grain, as a photographed form has.
const FORM = {
  contentType: 'image/png',
  base64: pngBase64(827, 1169, (x, y) =>
    y % 60 < 2 ? [30, 30, 120] : [235 + ((x * 7 + y * 13) % 20), 232, 220],
  ),
};

/** The page script: ticks every record, sets the form switch, notes the time and presses. */
const script = (includeForm: boolean) => (configId: string) => `(() => {
  if (window.top !== window) return;
  history.replaceState(null, '', ${JSON.stringify(`/prnt/${configId}/list`)});
  const until = (check) => new Promise((done) => {
    const timer = setInterval(() => { const found = check(); if (found) { clearInterval(timer); done(found); } }, 100);
  });
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent === text && !b.disabled);
  window.addEventListener('load', async () => {
    const all = await until(() => document.querySelector('[role=checkbox][aria-label="select all records shown"]'));
    all.click();
    await until(() => button('PRINT SELECTED (${RECORDS})'));
    const formSwitch = () => [...document.querySelectorAll('label')].find((l) => l.textContent === 'Include the form')?.querySelector('input');
    await until(() => formSwitch() && formSwitch().checked);
    if (${!includeForm}) formSwitch().click();
    const save = await until(() => button('SAVE AS PDF'));
    const db = await window.__TESSALY__.invoke('plugin:sql|load', { db: ${JSON.stringify(`sqlite:${COMPANY}.db`)} });
    await window.__TESSALY__.invoke('plugin:sql|batch', { db, statements: [
      { query: 'CREATE TABLE ${PREVIEW_TABLE} (words TEXT)', values: [] },
      { query: 'INSERT INTO ${PREVIEW_TABLE} (words) VALUES (?)', values: [String(Date.now())] },
    ] });
    save.click();
  });
})();`;

async function run(includeForm: boolean): Promise<{ ms: number; bytes: number }> {
  let measured = { ms: 0, bytes: 0 };
  await printFromWindow(
    design,
    { batch: records, backdrop: FORM },
    script(includeForm),
    (pdf, _home, stored) => {
      const file = statSync(pdf);
      measured = { ms: file.mtimeMs - Number(stored.trim()), bytes: file.size };
    },
    'TESSALY_TEST_SAVE_AS',
    600_000,
  );
  return measured;
}

it(`saves ${RECORDS} records as one PDF`, async () => {
  const lines: string[] = [];
  for (const [name, includeForm] of [
    ['on the form', true],
    ['on white paper', false],
  ] as const) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await run(includeForm));
    const ms = median(runs.map((r) => r.ms));
    const bytes = median(runs.map((r) => r.bytes));
    lines.push(
      `PDF of ${RECORDS} records ${name}: ${(ms / 1000).toFixed(1)} s (median of ${RUNS}), ` +
        `${(bytes / 1024).toFixed(0)} KiB, ${(bytes / RECORDS / 1024).toFixed(1)} KiB a page`,
    );
  }
  console.log(lines.join('\n'));
});
