// The home screen: one card per print configuration with its record count and the ways on to a
// new record or the record list; links to the company page and the configuration list.
import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import ButtonGroup from '@mui/material/ButtonGroup';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import Typography from '@mui/material/Typography';
import { useLatestLoad } from '@/lib/use-latest-load';
import { designListNote, listPrintConfigs, type PrintConfig } from '@/designer/print-config';
import { countAllRecords, existingTables } from '@/records/count-all-records';
import { NEW_ITEM_ID, routes } from '@/lib/routes';
import { ScreenCard } from '@/components/screen-card';
import { useAppSelector } from '@/storage/session-hooks';
import { isSignedIn, selectSessionUser } from '@/storage/session-slice';

export const DASHBOARD_TITLE = 'DASHBOARD';
export const CREATE_LABEL = 'CREATE';
export const VIEW_LABEL = 'VIEW';
export const USER_LABEL = 'USER';
export const CONFIGURE_LABEL = 'CONFIGURE';
export const NO_DESIGNS_TEXT =
  'No designs yet. Press CONFIGURE, then NEW, to design your first form.';

/**
 * The counts, read by each card's count line alone: when they arrive only those lines are drawn
 * again, not the cards around them.
 */
const CountsContext = createContext<readonly number[] | undefined>(undefined);

function CountText({ index }: { index: number }) {
  return <>{useContext(CountsContext)?.[index] ?? ''}</>;
}

function ConfigCard({ config, index }: { config: PrintConfig; index: number }) {
  const id = String(config.id ?? '');
  const name = String(config.configName ?? '');
  return (
    <Card data-testid="config-card">
      <CardContent sx={{ width: '100%', display: 'flex', flexDirection: 'column' }}>
        <Typography variant="h5" sx={{ minHeight: '1lh' }}>
          <CountText index={index} />
        </Typography>
        {/* A name wider than the window is cut short; the whole name shows on pointing at it. */}
        <Typography variant="body1" noWrap title={name} sx={{ fontWeight: 600 }}>
          {name.toUpperCase()}
        </Typography>
      </CardContent>
      <Divider />
      <CardActions>
        <ButtonGroup variant="outlined" size="medium" fullWidth>
          <Button
            variant="outlined"
            size="medium"
            component={Link}
            to={routes.record.link(id, NEW_ITEM_ID)}
          >
            {CREATE_LABEL}
          </Button>
          <Button variant="outlined" size="medium" component={Link} to={routes.recordList.link(id)}>
            {VIEW_LABEL}
          </Button>
        </ButtonGroup>
      </CardActions>
    </Card>
  );
}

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

  // Drawn once per list: the counts reach the cards' count lines through the context.
  const cardGrid = useMemo(
    () => (
      <Grid container columns={12} spacing={1}>
        {configs.map((config, index) => (
          <Grid
            key={String(config.id ?? index)}
            size={{ xs: 'auto', lg: 3, xl: 2 }}
            sx={{ maxWidth: '100%', minWidth: 0 }}
          >
            <ConfigCard config={config} index={index} />
          </Grid>
        ))}
      </Grid>
    ),
    [configs],
  );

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
        <CountsContext.Provider value={counts}>{cardGrid}</CountsContext.Provider>
      </Box>
    </ScreenCard>
  );
}
