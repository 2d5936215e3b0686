import { describe, expect, it } from 'vitest';
import { newComponent, type PrintComponent } from '@/designer/print-config';
import {
  gatherRecordValues,
  withRecordValues,
  type ValuedComponent,
} from '@/records/record-values';

const comp = (label: string, text?: string): ValuedComponent => ({
  ...newComponent(),
  cname: label,
  label,
  text,
});

describe('gatherRecordValues', () => {
  it.each<[string, ValuedComponent[], Record<string, unknown>, boolean]>([
    ['all filled', [comp('a', '1'), comp('b', '2')], { a: '1', b: '2' }, true],
    [
      'a field never typed into is missing',
      [comp('a', '1'), comp('b')],
      { a: '1', b: null },
      false,
    ],
    ['an emptied field is a value', [comp('a', ''), comp('b', 'x')], { a: '', b: 'x' }, true],
    [
      'the later of two sharing a label wins',
      [comp('a', 'first'), comp('a', 'second')],
      { a: 'second' },
      true,
    ],
    [
      'a later missing value of a shared label is missing',
      [comp('a', 'first'), comp('a')],
      { a: null },
      false,
    ],
    [
      'an earlier missing value of a shared label is covered',
      [comp('a'), comp('a', 'later')],
      { a: 'later' },
      true,
    ],
    [
      'a component without a label gives nothing',
      [comp('', 'x'), comp('b', 'y')],
      { b: 'y' },
      true,
    ],
    ['no components: nothing to miss', [], {}, true],
  ])('%s', (_case, comps, values, complete) => {
    expect(gatherRecordValues(comps)).toEqual({ values, complete });
  });

  it('keeps the labels in list order', () => {
    const { values } = gatherRecordValues([comp('b', '1'), comp('a', '2'), comp('b', '3')]);
    expect(Object.keys(values)).toEqual(['b', 'a']);
  });
});

describe('withRecordValues', () => {
  it('fills each component from the column named by its label; null and absent columns stay missing', () => {
    const comps: PrintComponent[] = [
      comp('name'),
      comp('amount'),
      comp('added_later'),
      comp('name'),
    ];
    const filled = withRecordValues(comps, {
      id: 'r1',
      name: 'Ravi',
      amount: 1200,
      added_later: null,
    });
    expect(filled.map((c) => c.text)).toEqual(['Ravi', '1200', undefined, 'Ravi']);
  });

  it('leaves every value missing without a record', () => {
    expect(withRecordValues([comp('name')]).map((c) => c.text)).toEqual([undefined]);
  });
});
