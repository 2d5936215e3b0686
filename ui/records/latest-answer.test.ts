import { describe, expect, it } from 'vitest';
import { latestAnswerGate } from '@/records/latest-answer';

describe('latestAnswerGate', () => {
  it('counts only the answer of the request started last, whatever order answers arrive in', () => {
    const gate = latestAnswerGate();
    const first = gate.begin();
    const second = gate.begin();
    expect(second()).toBe(true);
    expect(first()).toBe(false);
    const third = gate.begin();
    expect(second()).toBe(false);
    expect(third()).toBe(true);
  });
});
