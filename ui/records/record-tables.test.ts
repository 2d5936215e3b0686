import { describe, expect, it } from 'vitest';
import { RECORD_OWN_COLUMNS } from '@/designer/component-labels';
import { recordColumnMap } from '@/records/record-tables';

describe('recordColumnMap', () => {
  it('names exactly the fixed columns the designer keeps labels away from', () => {
    expect(Object.keys(recordColumnMap([]))).toEqual(RECORD_OWN_COLUMNS);
  });
});
