import { describe, expect, it } from 'vitest';
import { makeStore } from '@/storage/session-store';
import { isSignedIn, login, logout, selectSessionUser } from '@/storage/session-slice';

describe('softuser slice', () => {
  it('starts signed out with a user holding only an empty id', () => {
    const store = makeStore();
    expect(selectSessionUser(store.getState())).toEqual({ id: '' });
    expect(isSignedIn(selectSessionUser(store.getState()))).toBe(false);
  });

  it('login replaces the user; logout leaves only the empty id', () => {
    const store = makeStore();
    const user = { id: 'U1', companyId: 'C1', iid: 7, access: 'ADMIN' };
    store.dispatch(login({ user }));
    expect(selectSessionUser(store.getState())).toEqual(user);
    expect(isSignedIn(selectSessionUser(store.getState()))).toBe(true);
    store.dispatch(logout());
    expect(selectSessionUser(store.getState())).toEqual({ id: '' });
  });
});
