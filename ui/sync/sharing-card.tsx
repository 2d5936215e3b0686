// The Company page's "Share between desks" card, for ADMIN accounts: the company's sync sign-in
// (email and password; the password is sent once and kept nowhere), sharing on or off, the state
// in words, and the collisions to review with USE MINE and KEEP THEIRS.
import { useEffect, useState } from 'react';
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
import { cardTitle } from '@/components/card-title';
import { MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { readSharing, sharingEngine, signInSharing, switchSharing } from '@/sync/sharing-session';
import { keepTheirs, listConflicts, useMine, type SyncConflict } from '@/sync/sync-conflicts';

export const SHARING_HEADING = 'Share between desks';
export const SHARING_SWITCH = 'Shared with the other desks';
export const NOT_SHARED = 'Not shared: this desk keeps its designs and records to itself';
export const SIGN_IN_CAPTION = 'SIGN IN';
export const USE_MINE = 'USE MINE';
export const KEEP_THEIRS = 'KEEP THEIRS';
/** How often the card reads the state again while it is shown. */
export const STATUS_EVERY_MS = 5_000;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function SharingCard({ deskId }: { deskId: string }) {
  const companyId = sessionCompanyId();
  const [setting, setSetting] = useState(() => readSharing(companyId));
  const [email, setEmail] = useState(setting?.email ?? '');
  const [password, setPassword] = useState('');
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [status, setStatus] = useState('');
  const [conflicts, setConflicts] = useState<SyncConflict[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let gone = false;
    const read = async () => {
      const engine = sharingEngine();
      const text = engine ? await engine.status() : NOT_SHARED;
      const open = engine ? await listConflicts() : [];
      if (gone) return;
      setStatus(text);
      setConflicts(open);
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
      setConflicts(await listConflicts());
      setStatus((await sharingEngine()?.status()) ?? NOT_SHARED);
    });

  return (
    <Card variant="outlined">
      <CardHeader title={SHARING_HEADING} slotProps={cardTitle('body1')} />
      <CardContent>
        <Stack spacing={1}>
          <Typography role="status">{status}</Typography>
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
          {conflicts.map((conflict) => (
            <Stack key={conflict.id} direction="row" spacing={1} sx={{ alignItems: 'center' }}>
              <Typography sx={{ flex: 1 }}>
                {conflict.collection === 'SYNC_DESIGNS' ? 'Design' : 'Record'} {conflict.docId}
              </Typography>
              <Button onClick={() => void answer(useMine, conflict.id)} disabled={busy}>
                {USE_MINE}
              </Button>
              <Button onClick={() => void answer(keepTheirs, conflict.id)} disabled={busy}>
                {KEEP_THEIRS}
              </Button>
            </Stack>
          ))}
          <MessageLine message={message} />
        </Stack>
      </CardContent>
    </Card>
  );
}
