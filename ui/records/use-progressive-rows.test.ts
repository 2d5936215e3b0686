import { describe, expect, it } from 'vitest';
import { renderHook, waitFor } from '@testing-library/react';
import { FIRST_ROWS, useProgressiveRows } from '@/records/use-progressive-rows';

const numbers = (count: number) => Array.from({ length: count }, (_, i) => i);

describe('useProgressiveRows', () => {
  it('gives the first rows at once and all of them right after, the same list every time', async () => {
    const rows = numbers(300);
    const { result, rerender } = renderHook(({ list }) => useProgressiveRows(list), {
      initialProps: { list: rows },
    });
    expect(result.current).toEqual(numbers(FIRST_ROWS));
    const first = result.current;
    rerender({ list: rows });
    expect(result.current).toBe(first);

    await waitFor(() => expect(result.current).toBe(rows));
  });

  it('gives a short list whole, and starts over with a new long one', async () => {
    const short = numbers(12);
    const { result, rerender } = renderHook(({ list }) => useProgressiveRows(list), {
      initialProps: { list: short },
    });
    expect(result.current).toBe(short);

    const long = numbers(100).map((n) => n + 1000);
    rerender({ list: long });
    expect(result.current).toHaveLength(FIRST_ROWS);
    expect(result.current[0]).toBe(1000);
    await waitFor(() => expect(result.current).toBe(long));
  });
});
