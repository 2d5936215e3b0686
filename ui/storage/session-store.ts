// The session state container; a fresh one per call so every test starts clean.
import { combineReducers, configureStore } from '@reduxjs/toolkit';
import { softUserReducer } from '@/storage/session-slice';

const rootReducer = combineReducers({ softuser: softUserReducer });

export type RootState = ReturnType<typeof rootReducer>;

export function makeStore(preloadedState?: Partial<RootState>) {
  return configureStore({ reducer: rootReducer, preloadedState });
}

export type AppStore = ReturnType<typeof makeStore>;
export type AppDispatch = AppStore['dispatch'];
