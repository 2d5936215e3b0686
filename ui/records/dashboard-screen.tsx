// The home screen: one card per print configuration with its record count and the ways on to a
// new record or the record list; links to the company page and the configuration list.
import { useEffect, useMemo, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { useLatestLoad } from '@/lib/use-latest-load';
import { designListNote, listPrintConfigs, type PrintConfig } from '@/designer/print-config';
import { ConfigCards, CountsProvider } from '@/records/config-cards';
import { countAllRecords, existingTables } from '@/records/count-all-records';
import { routes } from '@/lib/routes';
import { ScreenCard } from '@/components/screen-card';
import { useAppSelector } from '@/storage/session-hooks';
import { isSignedIn, selectSessionUser } from '@/storage/session-slice';

export const DASHBOARD_TITLE = 'DASHBOARD';
export { CREATE_LABEL, VIEW_LABEL } from '@/records/config-cards';
export const USER_LABEL = 'USER';
export const CONFIGURE_LABEL = 'CONFIGURE';
export const NO_DESIGNS_TEXT =
  'No designs yet. Press CONFIGURE, then NEW, to design your first form.';

export function DashboardScreen() {
  const user = useAppSelector(selectSessionUser);
  const signedIn = isSignedIn(user);
  const navigate = useNavigate();
  const [configs, setConfigs] = useState<PrintConfig[]>([]);
  const [counts, setCounts] = useState<number[] | undefined>();
  const [listNote, setListNote] = useState<string | null>(null);
  /** Known only once the listing has answered: no hint while loading or after a failure. */
  const noDesigns = counts !== undefined && configs.length === 0;

  useEffect(() => {
    if (!signedIn) navigate(routes.signin.link());
  }, [user, signedIn, navigate]);

  // Without the list there are no cards to show: a failure leaves the screen empty.
  useLatestLoad(
    () => ({
      what: 'the configurations and their record counts',
      load: signedIn
        ? async (isLatest) => {
            // Which record tables exist is asked beside the list, and the count statement goes
            // out before the cards are drawn, so SQLite counts while the page draws.
            const present = existingTables();
            present.catch(() => undefined);
            const list = await listPrintConfigs();
            const counting = countAllRecords(
              list.map((config) => String(config.id ?? '')),
              present,
            );
            // Handed on below, unless a later load superseded this one meanwhile.
            counting.catch(() => undefined);
            const note = await designListNote(list.length);
            if (!isLatest()) return undefined;
            setConfigs(list);
            setListNote(note);
            return counting;
          }
        : null,
      onAnswer: setCounts,
    }),
    [signedIn],
  );

  // Drawn once per list: the counts reach only the cards' count lines.
  const cards = useMemo(() => <ConfigCards configs={configs} />, [configs]);

  const actions = (
    <>
      <Button component={Link} to={routes.company.link()}>
        {USER_LABEL}
      </Button>
      <Button component={Link} to={routes.configList.link()}>
        {CONFIGURE_LABEL}
      </Button>
    </>
  );

  return (
    <ScreenCard title={DASHBOARD_TITLE} actions={actions} contentSx={{ overflowY: 'auto' }}>
      <Box>
        {noDesigns && (
          <Typography variant="body1" color="text.secondary" sx={{ p: 1 }}>
            {NO_DESIGNS_TEXT}
          </Typography>
        )}
        {listNote && (
          <Typography variant="body2" color="text.secondary" sx={{ p: 1 }}>
            {listNote}
          </Typography>
        )}
        <CountsProvider value={counts}>{cards}</CountsProvider>
      </Box>
    </ScreenCard>
  );
}
