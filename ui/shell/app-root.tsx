// The application root: the document store client, the baseline styles, the title bar and the
// frame every screen is drawn in.
import Box from '@mui/material/Box';
import CssBaseline from '@mui/material/CssBaseline';
import { useLocation } from 'react-router-dom';
import { ensureFirestore } from '@/cloud/firestore-client';
import { AppRoutes } from '@/shell/app-routes';
import { ScreenErrorBoundary } from '@/shell/screen-error-boundary';
import { TitleBar } from '@/shell/title-bar';

/** Below the fixed title bar; kept also while the bar is hidden. */
export const CONTENT_TOP_PADDING = '50px';

export function ContentFrame() {
  const { pathname } = useLocation();
  return (
    <Box
      data-testid="content-frame"
      sx={{
        display: 'flex',
        flexDirection: 'column',
        height: '100dvh',
        paddingTop: CONTENT_TOP_PADDING,
      }}
    >
      <ScreenErrorBoundary resetKey={pathname}>
        <AppRoutes />
      </ScreenErrorBoundary>
    </Box>
  );
}

export function AppRoot() {
  ensureFirestore();
  return (
    <>
      <CssBaseline />
      <TitleBar />
      <ContentFrame />
    </>
  );
}
