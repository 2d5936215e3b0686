import { describe, expect, it } from 'vitest';
import { deskIdOf } from '@/shell/desk-id';

describe('the desk id of a session', () => {
  it.each([
    ['the Device id of a bound account', { id: 'U1', deviceId: 'Dev1' }, 'Dev1'],
    ['the account id while the Device id is empty', { id: 'U1', deviceId: '' }, 'U1'],
    ['the account id without a Device id', { id: 'U2' }, 'U2'],
    ['nothing when signed out', { id: '' }, ''],
  ])('is %s', (_, user, expected) => {
    expect(deskIdOf(user)).toBe(expected);
  });
});
