import { describe, expect, it } from 'vitest';
import {
  NO_SELECTION,
  HISTORY_LIMIT,
  canRedo,
  canUndo,
  designReducer,
  startHistory,
  type DesignEdit,
  type DesignHistory,
} from '@/designer/design-edits';
import { newComponent, newPage, type PrintComponent } from '@/designer/print-config';

const comp = (cname: string, x = 0, y = 0): PrintComponent => ({
  ...newComponent(),
  id: cname,
  cname,
  x,
  y,
});

const run = (edits: DesignEdit[], from: DesignHistory = start()) =>
  edits.reduce(designReducer, from);

function start(): DesignHistory {
  return run(
    [
      {
        type: 'load',
        page: { ...newPage(), configName: 'Challan 2024' },
        comps: [comp('Party Name', 10, 20), comp('पता', 30, 40), comp('SELECT', 0, 0)],
      },
    ],
    startHistory(newPage()),
  );
}

const names = (h: DesignHistory) => h.present.comps.map((c) => c.cname);
const position = (h: DesignHistory, i: number) => [h.present.comps[i].x, h.present.comps[i].y];

describe('design edits', () => {
  // Each case: the actions, what the design then is, and how many undo steps they made.
  it.each<{
    name: string;
    edits: DesignEdit[];
    expectThat: (h: DesignHistory) => void;
    steps: number;
  }>([
    {
      name: 'add appends at the end',
      edits: [{ type: 'add', comp: comp('Amount') }],
      expectThat: (h) => expect(names(h)).toEqual(['Party Name', 'पता', 'SELECT', 'Amount']),
      steps: 1,
    },
    {
      name: 'delete keeps the selected position, so the next component becomes selected',
      edits: [
        { type: 'select', index: 1 },
        { type: 'delete', index: 1 },
      ],
      expectThat: (h) => {
        expect(names(h)).toEqual(['Party Name', 'SELECT']);
        expect(h.present.selected).toBe(1);
      },
      steps: 1,
    },
    {
      name: 'a delete past the end changes nothing',
      edits: [{ type: 'delete', index: 7 }],
      expectThat: (h) => expect(names(h)).toHaveLength(3),
      steps: 0,
    },
    {
      name: 'a whole drag is one step',
      edits: [
        { type: 'select', index: 0 },
        { type: 'beginGesture' },
        { type: 'move', index: 0, x: 11, y: 21 },
        { type: 'move', index: 0, x: 50, y: -35 },
        { type: 'endGesture' },
      ],
      expectThat: (h) => expect(position(h, 0)).toEqual([50, -35]),
      steps: 1,
    },
    {
      name: 'a press without movement makes no step',
      edits: [{ type: 'beginGesture' }, { type: 'endGesture' }],
      expectThat: (h) => expect(position(h, 0)).toEqual([10, 20]),
      steps: 0,
    },
    {
      name: 'nudges move the selected component, each a step',
      edits: [
        { type: 'select', index: 1 },
        { type: 'nudge', dx: 1, dy: 0 },
        { type: 'nudge', dx: 0, dy: -10 },
      ],
      expectThat: (h) => expect(position(h, 1)).toEqual([31, 30]),
      steps: 2,
    },
    {
      name: 'a nudge without a selection changes nothing',
      edits: [{ type: 'nudge', dx: 1, dy: 0 }],
      expectThat: (h) => expect(position(h, 0)).toEqual([10, 20]),
      steps: 0,
    },
    {
      name: 'typing into one page field is one step; another field starts a new one',
      edits: [
        { type: 'setPageField', fields: { configName: 'C' } },
        { type: 'setPageField', fields: { configName: 'Ch' } },
        { type: 'setPageField', fields: { w: 297 } },
      ],
      expectThat: (h) => expect([h.present.page.configName, h.present.page.w]).toEqual(['Ch', 297]),
      steps: 2,
    },
    {
      name: 'resizing is a step per field of a component',
      edits: [
        { type: 'resize', index: 2, fields: { size: 1 } },
        { type: 'resize', index: 2, fields: { size: 10.5 } },
        { type: 'resize', index: 2, fields: { w: 120 } },
      ],
      expectThat: (h) =>
        expect([h.present.comps[2].size, h.present.comps[2].w]).toEqual([10.5, 120]),
      steps: 2,
    },
    {
      name: 'choosing the same backdrop again is no step',
      edits: [
        { type: 'setBackdrop', bg: 'backdrop:A1' },
        { type: 'setBackdrop', bg: 'backdrop:A1' },
      ],
      expectThat: (h) => expect(h.present.page.bg).toBe('backdrop:A1'),
      steps: 1,
    },
    {
      name: 'selecting is no step',
      edits: [{ type: 'select', index: 2 }, { type: 'clearSelection' }],
      expectThat: (h) => expect(h.present.selected).toBe(NO_SELECTION),
      steps: 0,
    },
  ])('$name', ({ edits, expectThat, steps }) => {
    const before = start();
    const after = run(edits, before);
    expectThat(after);
    expect(after.past).toHaveLength(steps);

    // Undoing every step gives the loaded design back; redoing them gives the edited one.
    const undone = run(Array(steps).fill({ type: 'undo' }), after);
    expect(undone.present.comps).toEqual(before.present.comps);
    expect(undone.present.page).toEqual(before.present.page);
    expect(canUndo(undone)).toBe(false);
    const redone = run(Array(steps).fill({ type: 'redo' }), undone);
    expect(redone.present.comps).toEqual(after.present.comps);
    expect(redone.present.page).toEqual(after.present.page);
    expect(canRedo(redone)).toBe(false);
  });

  it('a new edit after an undo drops the redo steps', () => {
    const h = run([
      { type: 'add', comp: comp('A') },
      { type: 'undo' },
      { type: 'add', comp: comp('B') },
      { type: 'redo' },
    ]);
    expect(names(h)).toEqual(['Party Name', 'पता', 'SELECT', 'B']);
    expect(canRedo(h)).toBe(false);
  });

  it.each<[string, DesignEdit['type'], number, number]>([
    ['Tab from nothing selects the first', 'selectNext', NO_SELECTION, 0],
    ['Tab moves on in list order', 'selectNext', 0, 1],
    ['Tab from the last goes round to the first', 'selectNext', 2, 0],
    ['Shift+Tab from nothing selects the last', 'selectPrevious', NO_SELECTION, 2],
    ['Shift+Tab moves back', 'selectPrevious', 2, 1],
    ['Shift+Tab from the first goes round to the last', 'selectPrevious', 0, 2],
    ['a position past the end (after a delete) counts as none', 'selectNext', 9, 0],
  ])('%s', (_name, type, from, to) => {
    const h = run([{ type: 'select', index: from }, { type } as DesignEdit]);
    expect(h.present.selected).toBe(to);
  });

  it('keeps at most the history limit of steps', () => {
    const edits: DesignEdit[] = [{ type: 'select', index: 0 }];
    for (let i = 0; i < HISTORY_LIMIT + 5; i++) edits.push({ type: 'nudge', dx: 1, dy: 0 });
    const h = run(edits);
    expect(h.past).toHaveLength(HISTORY_LIMIT);
    expect(position(h, 0)).toEqual([10 + HISTORY_LIMIT + 5, 20]);
  });

  it('loading a design starts a fresh history', () => {
    const h = run([
      { type: 'add', comp: comp('A') },
      { type: 'load', page: newPage(), comps: [] },
    ]);
    expect(canUndo(h)).toBe(false);
    expect(h.present.selected).toBe(NO_SELECTION);
  });
});
