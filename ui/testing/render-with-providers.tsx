// Test support: draws a component with a fresh store, an in-memory router and the theme.
import type { ReactElement, ReactNode } from 'react';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { ThemeProvider } from '@mui/material/styles';
import { render, type RenderOptions } from '@testing-library/react';
import { makeStore, type AppStore, type RootState } from '@/storage/session-store';
import { appTheme } from '@/shell/theme';

export interface ProviderOptions extends Omit<RenderOptions, 'queries' | 'wrapper'> {
  preloadedState?: Partial<RootState>;
  /** The address the router starts at ("/" when not given); a list gives the history, last entry current. */
  route?: string | string[];
  /** A route pattern (e.g. "/conf/:id/save") so the component can read its parameters. */
  path?: string;
  store?: AppStore;
}

export function renderWithProviders(ui: ReactElement, options: ProviderOptions = {}) {
  const {
    preloadedState,
    route = '/',
    path,
    store = makeStore(preloadedState),
    ...renderOptions
  } = options;
  const content = path ? (
    <Routes>
      <Route path={path} element={ui} />
    </Routes>
  ) : (
    ui
  );
  function Wrapper({ children }: { children: ReactNode }) {
    return (
      <Provider store={store}>
        <MemoryRouter initialEntries={typeof route === 'string' ? [route] : route}>
          <ThemeProvider theme={appTheme}>{children}</ThemeProvider>
        </MemoryRouter>
      </Provider>
    );
  }
  return { store, ...render(content, { wrapper: Wrapper, ...renderOptions }) };
}
