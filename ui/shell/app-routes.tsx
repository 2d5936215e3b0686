// Which screen the page's path shows. A path matching none of them shows nothing. The start-up
// gate and the sign-in screen come with the first script; the others are fetched on first use.
import { Suspense } from 'react';
import { Route, Routes } from 'react-router-dom';
import { SigninScreen } from '@/accounts/signin-screen';
import { routes } from '@/lib/routes';
import { LazyScreen } from '@/shell/lazy-screens';
import { StartupGate } from '@/shell/startup-gate';

export function AppRoutes() {
  return (
    <Suspense fallback={null}>
      <Routes>
        <Route path={routes.startup.pattern} element={<StartupGate />} />
        <Route path={routes.home.pattern} element={<LazyScreen name="home" />} />
        <Route path={routes.configList.pattern} element={<LazyScreen name="configList" />} />
        <Route path={routes.designer.pattern} element={<LazyScreen name="designer" />} />
        <Route path={routes.record.pattern} element={<LazyScreen name="record" />} />
        <Route path={routes.recordList.pattern} element={<LazyScreen name="recordList" />} />
        <Route path={routes.signin.pattern} element={<SigninScreen />} />
        <Route path={routes.company.pattern} element={<LazyScreen name="company" />} />
        <Route path="*" element={null} />
      </Routes>
    </Suspense>
  );
}
