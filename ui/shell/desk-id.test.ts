import { describe, expect, it } from 'vitest';
import { deskIdOf } from '@/shell/desk-id';

describe('the desk id of a session', () => {
  it.each([
    ['the account id of a bound account', { id: 'U1', deviceId: 'Dev1' }, 'U1'],
    ['the same while the Device id is empty', { id: 'U1', deviceId: '' }, 'U1'],
    ['nothing when signed out', { id: '' }, ''],
  ])('is %s', (_, user, expected) => {
    expect(deskIdOf(user)).toBe(expected);
  });
});
