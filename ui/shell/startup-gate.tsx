// The screen of "/": sends a signed-out user to sign-in, and a signed-in one through the
// schema gate to the dashboard, starting the day's automatic backup on the way. While the gate
// runs, or when it failed, only a spinner shows.
import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import { ProgressRing } from '@/components/plain/progress';
import { useLatestLoad } from '@/lib/use-latest-load';
import { useAppSelector } from '@/storage/session-hooks';
import { routes } from '@/lib/routes';
import { runSchemaGate } from '@/storage/base-schema';
import { runDailyBackup } from '@/storage/company-backups';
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
    if (!signedIn) navigate(routes.signin.link());
  }, [signedIn, navigate]);
  // On failure the spinner stays: without its tables the dashboard cannot open.
  useLatestLoad(
    () => ({
      what: "the company database's tables",
      load: signedIn ? () => schemaGateOnce() : null,
      onAnswer: () => {
        // Today's automatic backup, if not made yet; it never holds up or stops the start.
        void runDailyBackup();
        navigate(routes.home.link());
      },
    }),
    [signedIn, navigate],
  );

  return (
    <div
      style={{
        width: '100%',
        flexGrow: 1,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <ProgressRing size={24} />
    </div>
  );
}
