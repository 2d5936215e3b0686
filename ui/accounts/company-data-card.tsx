// The company page's "Data" card: a backup of the company's database to a chosen file, a
// restore from a chosen backup (after a confirmation naming its date), and the automatic
// backups of the last days with their dates and sizes.
import { useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Typography from '@mui/material/Typography';
import { byteSize } from '@/lib/byte-size';
import { useLatestLoad } from '@/lib/use-latest-load';
import { BACKUP_FILES, chooseOpenFile, chooseSaveFile } from '@/storage/chosen-files';
import {
  backUpCompany,
  describeBackup,
  listBackups,
  restoreCompany,
  useDailyBackupFailure,
  type BackupEntry,
} from '@/storage/company-backups';
import { sessionCompanyId } from '@/storage/settings-store';
import { CardDialog } from '@/components/card-dialog';
import { ErrorLine, MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { reloadWindow } from '@/accounts/reload-window';

export const DATA_HEADING = 'DATA';
export const BACK_UP_NOW = 'BACK UP NOW';
export const RESTORE = 'RESTORE…';
export const RESTORE_CONFIRM = 'RESTORE';
export const CANCEL = 'CANCEL';
export const NO_BACKUPS_YET = 'No automatic backups yet.';
export const BACKUPS_HEADING = 'Automatic backups';

export function restoreQuestion(date: string): string {
  return `Replace this company's designs and records with the backup of ${date}?`;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function today(): string {
  const now = new Date();
  const two = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

interface PendingRestore {
  path: string;
  date: string;
}

export function CompanyDataCard() {
  const [backups, setBackups] = useState<BackupEntry[]>([]);
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<PendingRestore | null>(null);
  const dailyFailure = useDailyBackupFailure();

  useLatestLoad(
    () => ({
      what: 'the list of backups',
      load: () => listBackups(),
      onAnswer: setBackups,
      onFailure: (error) => setMessage({ text: errorText(error), error: true }),
    }),
    [],
  );

  /** Runs one step at a time; its failure becomes the card's line. */
  async function work(step: () => Promise<void>) {
    setBusy(true);
    setMessage(NO_MESSAGE);
    try {
      await step();
    } catch (error) {
      setMessage({ text: errorText(error), error: true });
    } finally {
      setBusy(false);
    }
  }

  const backUpNow = () =>
    work(async () => {
      const name = `${sessionCompanyId() || 'company'} ${today()}.db`;
      const path = await chooseSaveFile('Back up the company', name, BACKUP_FILES);
      if (path === null) return;
      setMessage({ text: 'Backing up…', error: false });
      const size = await backUpCompany(path);
      setMessage({ text: `Backed up to ${path} (${byteSize(size)}).`, error: false });
    });

  const chooseRestore = () =>
    work(async () => {
      const path = await chooseOpenFile('Restore a backup', BACKUP_FILES, 'backups');
      if (path === null) return;
      const { date } = await describeBackup(path);
      setPending({ path, date });
    });

  const restore = (path: string) =>
    work(async () => {
      setPending(null);
      setMessage({ text: 'Restoring…', error: false });
      await restoreCompany(path);
      // Every screen reads the restored database afresh.
      reloadWindow();
    });

  return (
    <Card variant="outlined">
      <CardHeader title={DATA_HEADING} slotProps={{ title: { variant: 'h6' } }} />
      <Divider />
      <CardContent>
        {dailyFailure && <ErrorLine text={dailyFailure} variant="body2" />}
        <Typography variant="body2" sx={{ fontWeight: 600, mb: 0.5 }}>
          {BACKUPS_HEADING}
        </Typography>
        {backups.length === 0 ? (
          <Typography variant="body2">{NO_BACKUPS_YET}</Typography>
        ) : (
          <Box
            component="ul"
            aria-label={BACKUPS_HEADING}
            sx={{ m: 0, p: 0, listStyle: 'none', maxHeight: 180, overflowY: 'auto' }}
          >
            {backups.map((entry) => (
              <Box
                component="li"
                key={entry.fileName}
                title={entry.fileName}
                sx={{ display: 'flex', gap: 2, typography: 'body2' }}
              >
                {/* Wide enough for a before-restore copy's time, so the sizes line up. */}
                <span style={{ flex: '0 0 19em' }}>
                  {entry.date}
                  {entry.kind === 'before-restore' ? ' (before a restore)' : ''}
                </span>
                <span>{byteSize(entry.size)}</span>
              </Box>
            ))}
          </Box>
        )}
        <MessageLine
          message={message}
          role={message.error ? 'alert' : 'status'}
          variant="body2"
          sx={{ mt: 1, overflowWrap: 'anywhere' }}
        />
      </CardContent>
      <Divider />
      <CardActions>
        <Button variant="outlined" disabled={busy} onClick={() => void backUpNow()}>
          {BACK_UP_NOW}
        </Button>
        <Button variant="outlined" disabled={busy} onClick={() => void chooseRestore()}>
          {RESTORE}
        </Button>
      </CardActions>
      <CardDialog
        open={pending !== null}
        title="RESTORE?"
        titleId="restore-dialog-title"
        width={380}
        onClose={() => setPending(null)}
        actions={
          <>
            <Button onClick={() => setPending(null)}>{CANCEL}</Button>
            <Button variant="contained" color="warning" onClick={() => void restore(pending!.path)}>
              {RESTORE_CONFIRM}
            </Button>
          </>
        }
      >
        <Box sx={{ minHeight: 100, display: 'flex', alignItems: 'center', px: 2 }}>
          <Typography>{pending ? restoreQuestion(pending.date) : ''}</Typography>
        </Box>
      </CardDialog>
    </Card>
  );
}
