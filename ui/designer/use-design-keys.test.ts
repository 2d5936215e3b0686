import { describe, expect, it } from 'vitest';
import { editForKey, type KeyPlace } from '@/designer/use-design-keys';

const key = (name: string, modifiers: KeyboardEventInit = {}) =>
  new KeyboardEvent('keydown', { key: name, ...modifiers });

const none = { hasSelection: false, componentCount: 3 };
const selected = { hasSelection: true, componentCount: 3 };
const empty = { hasSelection: false, componentCount: 0 };

describe('designer keys', () => {
  it.each<[string, KeyboardEvent, KeyPlace, typeof none, string | null]>([
    ['Tab on the canvas with nothing selected', key('Tab'), 'canvas', none, 'selectNext'],
    [
      'Shift+Tab on the body while one is selected',
      key('Tab', { shiftKey: true }),
      'body',
      selected,
      'selectPrevious',
    ],
    // Left to the browser, so the focus moves on to the screen's controls.
    ['Tab on the body with nothing selected', key('Tab'), 'body', none, null],
    ['Tab on the canvas of a page without components', key('Tab'), 'canvas', empty, null],
    ['Tab on a control while one is selected', key('Tab'), 'elsewhere', selected, null],
    ['an arrow with nothing selected', key('ArrowLeft'), 'canvas', none, null],
    ['an arrow while one is selected', key('ArrowLeft'), 'body', selected, 'nudge'],
    ['Escape on the canvas with nothing selected', key('Escape'), 'canvas', none, 'clearSelection'],
    ['Escape on the body with nothing selected', key('Escape'), 'body', none, null],
    ['Ctrl+Z on a control', key('z', { ctrlKey: true }), 'elsewhere', none, 'undo'],
    ['Ctrl+Shift+Z on the body', key('Z', { ctrlKey: true, shiftKey: true }), 'body', none, 'redo'],
  ])('%s gives %s', (_, event, place, design, edit) => {
    expect(editForKey(event, place, design)?.type ?? null).toBe(edit);
  });
});
