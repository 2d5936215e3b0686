// The application root: the global style rules, the title bar and the frame every screen is
// drawn in. The document store client is made by its first use (ui/cloud/firestore-client.ts).
import { useEffect } from 'react';
import { useLocation } from 'react-router-dom';
import { AppRoutes } from '@/shell/app-routes';
import { GlobalRules } from '@/shell/global-rules';
import { prefetchScreens } from '@/shell/lazy-screens';
import { ScreenErrorBoundary } from '@/shell/screen-error-boundary';
import { TitleBar } from '@/shell/title-bar';
import { recordSilentFailure } from '@/lib/silent-failure';
import { useAppSelector } from '@/storage/session-hooks';
import { isSignedIn, selectSessionUser } from '@/storage/session-slice';
import { deskIdOf } from '@/shell/desk-id';

/** Below the fixed title bar; kept also while the bar is hidden. */
export const CONTENT_TOP_PADDING = '50px';

export function ContentFrame() {
  const { pathname } = useLocation();
  return (
    <div
      data-testid="content-frame"
      style={{
        display: 'flex',
        flexDirection: 'column',
        height: '100dvh',
        paddingTop: CONTENT_TOP_PADDING,
      }}
    >
      <ScreenErrorBoundary resetKey={pathname}>
        <AppRoutes />
      </ScreenErrorBoundary>
    </div>
  );
}

export function AppRoot() {
  const user = useAppSelector(selectSessionUser);
  const signedIn = isSignedIn(user);
  const deskId = deskIdOf(user);
  // The screens beyond sign-in arrive while the operator looks at the first one.
  useEffect(() => {
    if (signedIn) void prefetchScreens();
  }, [signedIn]);
  // A company shared between desks starts its engine once signed in (sign-out reloads the window,
  // which ends it); with sharing off nothing is sent.
  useEffect(() => {
    if (!signedIn) return;
    import('@/sync/sharing-session')
      .then((sharing) => sharing.resumeSharing(deskId))
      .catch((error: unknown) => recordSilentFailure('the sharing between desks', error));
  }, [signedIn, deskId]);
  return (
    <>
      <GlobalRules />
      <TitleBar />
      <ContentFrame />
    </>
  );
}
