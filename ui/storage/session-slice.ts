// The in-memory session: who the screens count as signed in. It always starts signed out.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

/** An account user record of the directory (without its password), as sign-in stores it. */
export interface SessionUser {
  id: string;
  phoneNo?: string;
  appName?: string;
  companyId?: string;
  contactId?: string | number;
  iid?: string | number;
  deviceId?: string;
  lastActive?: number;
  updateOn?: number;
  access?: string;
  contactName?: string;
  companyName?: string;
  companyAddr?: string;
  companyCity?: string;
  zip?: string;
  companyPhone?: string;
  [field: string]: unknown;
}

export interface SoftUserState {
  user: SessionUser;
}

const signedOut = (): SoftUserState => ({ user: { id: '' } });

const softUserSlice = createSlice({
  name: 'softuser',
  initialState: signedOut,
  reducers: {
    login(state, action: PayloadAction<{ user: SessionUser }>) {
      state.user = action.payload.user;
    },
    logout(state) {
      state.user = signedOut().user;
    },
  },
});

export const { login, logout } = softUserSlice.actions;
export const softUserReducer = softUserSlice.reducer;

export const selectSessionUser = (state: { softuser: SoftUserState }) => state.softuser.user;

export function isSignedIn(user: SessionUser): boolean {
  return user.id !== '';
}
