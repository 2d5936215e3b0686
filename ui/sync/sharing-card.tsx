// The Company page's "Share between desks" card, for ADMIN accounts: the company's sync sign-in
// (email and password; the password is sent once and kept nowhere), sharing on or off, the state
// in words, and the collisions to review (its REVIEW lists them) with USE MINE and KEEP THEIRS.
import { useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import FormControlLabel from '@mui/material/FormControlLabel';
import Stack from '@mui/material/Stack';
import Switch from '@mui/material/Switch';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { sessionCompanyId } from '@/storage/settings-store';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { listPrintConfigs } from '@/designer/print-config';
import { readSharing, sharingEngine, signInSharing, switchSharing } from '@/sync/sharing-session';
import { keepTheirs, listConflicts, useMine, type SyncConflict } from '@/sync/sync-conflicts';
import { conflictSummary } from '@/sync/conflict-summary';
import { REVIEW } from '@/sync/sync-status';
import { errorText } from '@/lib/error-text';

export const SHARING_HEADING = 'Share between desks';
export const SHARING_SWITCH = 'Shared with the other desks';
export const NOT_SHARED = 'Not shared: this desk keeps its designs and records to itself';
export const SIGN_IN_CAPTION = 'SIGN IN';
export const USE_MINE = 'USE MINE';
export const KEEP_THEIRS = 'KEEP THEIRS';
/** How often the card reads the state again while it is shown. */
export const STATUS_EVERY_MS = 5_000;

/** A collision's summary: up to two lines beside its buttons, cut with an ellipsis beyond. */
const SUMMARY_LINES = {
  flex: 1,
  minWidth: 0,
  overflow: 'hidden',
  overflowWrap: 'anywhere',
  display: '-webkit-box',
  WebkitLineClamp: 2,
  WebkitBoxOrient: 'vertical',
} as const;

interface Collision {
  conflict: SyncConflict;
  summary: string;
}

/** The collisions waiting here, each with what it is about. */
async function readCollisions(): Promise<Collision[]> {
  const conflicts = await listConflicts();
  if (conflicts.length === 0) return [];
  const names = new Map((await listPrintConfigs()).map((page) => [page.id, page.configName]));
  return conflicts.map((conflict) => ({
    conflict,
    summary: conflictSummary(conflict, (id) => names.get(id)),
  }));
}

/** The state in words; its closing REVIEW, while collisions wait, is the button listing them. */
function StatusLine({ status, onReview }: { status: string; onReview?: () => void }) {
  const reviewable = onReview && status.endsWith(REVIEW);
  return (
    <Typography role="status" sx={{ overflowWrap: 'anywhere' }}>
      {reviewable ? status.slice(0, -REVIEW.length) : status}
      {reviewable && (
        <Button
          size="small"
          onClick={onReview}
          sx={{ minWidth: 0, p: 0, verticalAlign: 'baseline' }}
        >
          {REVIEW}
        </Button>
      )}
    </Typography>
  );
}

export function SharingCard({ deskId }: { deskId: string }) {
  const companyId = sessionCompanyId();
  const [setting, setSetting] = useState(() => readSharing(companyId));
  const [email, setEmail] = useState(setting?.email ?? '');
  const [password, setPassword] = useState('');
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [status, setStatus] = useState('');
  const [collisions, setCollisions] = useState<Collision[]>([]);
  const [reviewing, setReviewing] = useState(false);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let gone = false;
    const read = async () => {
      const engine = sharingEngine();
      const text = engine ? await engine.status() : NOT_SHARED;
      const open = engine ? await readCollisions() : [];
      if (gone) return;
      setStatus(text);
      setCollisions(open);
    };
    void read().catch(() => undefined);
    const timer = setInterval(() => void read().catch(() => undefined), STATUS_EVERY_MS);
    return () => {
      gone = true;
      clearInterval(timer);
    };
  }, [setting]);

  const act = async (work: () => Promise<void>) => {
    setBusy(true);
    setMessage(NO_MESSAGE);
    try {
      await work();
      setSetting(readSharing(companyId));
    } catch (error) {
      setMessage({ text: errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  };

  const signIn = () =>
    act(async () => {
      try {
        await signInSharing(email.trim(), password);
      } finally {
        setPassword('');
      }
    });

  const answer = (work: (id: number) => Promise<void>, id: number) =>
    act(async () => {
      await work(id);
      setCollisions(await readCollisions());
      setStatus((await sharingEngine()?.status()) ?? NOT_SHARED);
    });

  return (
    <Card variant="outlined">
      <CardHeader title={SHARING_HEADING} slotProps={{ title: { variant: 'h6' } }} />
      <CardContent>
        <Stack spacing={1}>
          <StatusLine
            status={status}
            onReview={collisions.length > 0 && !reviewing ? () => setReviewing(true) : undefined}
          />
          <TextField
            label="Sync email"
            size="small"
            value={email}
            onChange={(event) => setEmail(event.target.value)}
            disabled={busy}
          />
          <TextField
            label="Sync password"
            type="password"
            size="small"
            autoComplete="off"
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            disabled={busy}
          />
          <Button onClick={() => void signIn()} disabled={busy || !email.trim() || !password}>
            {SIGN_IN_CAPTION}
          </Button>
          <FormControlLabel
            control={
              <Switch
                checked={setting?.enabled ?? false}
                disabled={busy || !setting}
                onChange={(event) => void act(() => switchSharing(event.target.checked, deskId))}
              />
            }
            label={SHARING_SWITCH}
          />
          {reviewing && collisions.length > 0 && (
            <Box component="ul" sx={{ listStyle: 'none', m: 0, p: 0 }}>
              {collisions.map(({ conflict, summary }) => (
                <Stack
                  component="li"
                  key={conflict.id}
                  direction="row"
                  spacing={1}
                  sx={{ alignItems: 'center' }}
                >
                  <Typography title={summary} sx={SUMMARY_LINES}>
                    {summary}
                  </Typography>
                  <Button onClick={() => void answer(useMine, conflict.id)} disabled={busy}>
                    {USE_MINE}
                  </Button>
                  <Button onClick={() => void answer(keepTheirs, conflict.id)} disabled={busy}>
                    {KEEP_THEIRS}
                  </Button>
                </Stack>
              ))}
            </Box>
          )}
          <MessageLine message={message} />
        </Stack>
      </CardContent>
    </Card>
  );
}
