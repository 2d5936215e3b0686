// Mounts the interface into #root: session store, router, strict checks, theme.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { BrowserRouter } from 'react-router-dom';
import { ThemeProvider } from '@mui/material/styles';
import { AppRoot } from '@/shell/app-root';
import { ScrollbarStyles } from '@/shell/scrollbar-styles';
import { makeStore } from '@/storage/session-store';
import { appTheme } from '@/shell/theme';

const store = makeStore();

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <BrowserRouter>
      <StrictMode>
        <ThemeProvider theme={appTheme}>
          <ScrollbarStyles />
          <AppRoot />
        </ThemeProvider>
      </StrictMode>
    </BrowserRouter>
  </Provider>,
);
