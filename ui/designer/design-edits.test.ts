import { describe, expect, it } from 'vitest';
import {
  NO_SELECTION,
  HISTORY_LIMIT,
  canRedo,
  canUndo,
  designReducer,
  selectedPosition,
  startHistory,
  type ComponentId,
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
      name: 'delete removes the component at that position',
      edits: [{ type: 'delete', index: 1 }],
      expectThat: (h) => expect(names(h)).toEqual(['Party Name', 'SELECT']),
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
      expectThat: (h) => expect(selectedPosition(h)).toBe(NO_SELECTION),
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
    ['a position past the end selects none, so Tab starts at the first', 'selectNext', 9, 0],
  ])('%s', (_name, type, from, to) => {
    const h = run([{ type: 'select', index: from }, { type } as DesignEdit]);
    expect(selectedPosition(h)).toBe(to);
  });

  // Each case: what the designer does while 'पता' (the second of three) is selected, and which
  // component is then selected, by id and by list position.
  it.each<[string, DesignEdit[], ComponentId | null, number]>([
    ['delete before it', [{ type: 'delete', index: 0 }], 'पता', 0],
    ['delete after it', [{ type: 'delete', index: 2 }], 'पता', 1],
    ['delete it', [{ type: 'delete', index: 1 }], null, NO_SELECTION],
    ['undo a delete before it', [{ type: 'delete', index: 0 }, { type: 'undo' }], 'पता', 1],
    ['undo a delete after it', [{ type: 'delete', index: 2 }, { type: 'undo' }], 'पता', 1],
    [
      'undo its delete: it is back, not selected',
      [{ type: 'delete', index: 1 }, { type: 'undo' }],
      null,
      NO_SELECTION,
    ],
    [
      'redo a delete before it',
      [{ type: 'delete', index: 0 }, { type: 'undo' }, { type: 'redo' }],
      'पता',
      0,
    ],
    [
      'redo a delete after it',
      [{ type: 'delete', index: 2 }, { type: 'undo' }, { type: 'redo' }],
      'पता',
      1,
    ],
    [
      'select it again after undoing its delete, then redo the delete',
      [
        { type: 'delete', index: 1 },
        { type: 'undo' },
        { type: 'select', index: 1 },
        { type: 'redo' },
      ],
      null,
      NO_SELECTION,
    ],
    [
      'undo adding the component selected since',
      [{ type: 'add', comp: comp('Amount') }, { type: 'select', index: 3 }, { type: 'undo' }],
      null,
      NO_SELECTION,
    ],
    [
      'nudge it after an add, then undo both',
      [
        { type: 'add', comp: comp('Amount') },
        { type: 'nudge', dx: 1, dy: 0 },
        { type: 'undo' },
        { type: 'undo' },
      ],
      'पता',
      1,
    ],
  ])('selection: %s', (_name, edits, id, position) => {
    const h = run([{ type: 'select', index: 1 }, ...edits]);
    expect(h.selectedId).toBe(id);
    expect(selectedPosition(h)).toBe(position);
  });

  it('gives a component added with the id of one in the list the next free id, so each can be selected', () => {
    const twin = { ...comp('Amount'), id: 1_700_000_000_000 };
    const h = run([
      { type: 'add', comp: twin },
      { type: 'add', comp: twin },
      { type: 'add', comp: { ...twin, id: 'पता' } },
      { type: 'select', index: 4 },
    ]);
    expect(h.present.comps.map((c) => c.id)).toEqual([
      'Party Name',
      'पता',
      'SELECT',
      1_700_000_000_000,
      1_700_000_000_001,
      1,
    ]);
    expect(selectedPosition(h)).toBe(4);
  });

  it('gives a new design its configuration id at the start, kept through every step, undo and redo', () => {
    const fresh = startHistory(newPage());
    const id = fresh.present.page.id;
    expect(id).toMatch(/^[A-Za-z0-9]{20}$/);
    expect(startHistory(newPage()).present.page.id).not.toBe(id);

    const h = run(
      [
        { type: 'setPageField', fields: { configName: 'Challan 2024' } },
        { type: 'add', comp: comp('Amount') },
        { type: 'undo' },
        { type: 'undo' },
        { type: 'redo' },
      ],
      fresh,
    );
    const states = [...h.past, h.present, ...h.future];
    expect(states.map((state) => state.page.id)).toEqual([id, id, id]);

    const stored = { ...newPage(), id: 'StoredConfiguration1' };
    const loaded = run([{ type: 'load', page: stored, comps: [] }], h);
    expect(loaded.present.page.id).toBe('StoredConfiguration1');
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
    expect(selectedPosition(h)).toBe(NO_SELECTION);
  });
});
