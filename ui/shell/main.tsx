// Mounts the interface into #root at its first address (ui/shell/first-address.ts): session
// store, router, strict checks. The toolkit's theme comes with the screens outside the first
// script (ui/shell/themed-screen.tsx).
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { BrowserRouter } from 'react-router-dom';
import { AppRoot } from '@/shell/app-root';
import { takeFirstAddress } from '@/shell/first-address';
import { makeStore } from '@/storage/session-store';

const store = makeStore();
takeFirstAddress();

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <BrowserRouter>
      <StrictMode>
        <AppRoot />
      </StrictMode>
    </BrowserRouter>
  </Provider>,
);
