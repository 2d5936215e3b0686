// The screen of "/": sends a signed-out user to sign-in, and a signed-in one through the
// schema gate to the dashboard. While the gate runs, or when it failed, only a spinner shows.
import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import Box from '@mui/material/Box';
import CircularProgress from '@mui/material/CircularProgress';
import { useAppSelector } from '@/storage/session-hooks';
import { routes } from '@/lib/routes';
import { runSchemaGate } from '@/storage/base-schema';
import { isSignedIn, selectSessionUser } from '@/storage/session-slice';

let gateInFlight: Promise<void> | undefined;

/** One schema gate at a time: a second draw while it runs waits for the same run. */
function schemaGateOnce(): Promise<void> {
  gateInFlight ??= runSchemaGate().finally(() => {
    gateInFlight = undefined;
  });
  return gateInFlight;
}

export function StartupGate() {
  const user = useAppSelector(selectSessionUser);
  const navigate = useNavigate();
  const signedIn = isSignedIn(user);

  useEffect(() => {
    if (!signedIn) {
      navigate(routes.signin.link());
      return;
    }
    let current = true;
    schemaGateOnce().then(
      () => {
        if (current) navigate(routes.home.link());
      },
      () => {
        // The spinner stays: without its tables the dashboard cannot open.
      },
    );
    return () => {
      current = false;
    };
  }, [signedIn, navigate]);

  return (
    <Box sx={{ width: '100%', flexGrow: 1, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <CircularProgress size={24} />
    </Box>
  );
}
