// The company page's "Data" card: a backup of the company's database to a chosen file, a
// restore from a chosen backup (for an administrator: after the host's checks of the file, a
// question naming the file and its date, and for another company's backup a second question
// naming both companies; then the window starts afresh through the start-up gate), and the
// automatic backups of the last days with their dates and sizes. For a company shared between
// desks the question also says that shared versions newer than the backup come back.
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Typography from '@mui/material/Typography';
import { byteSize } from '@/lib/byte-size';
import { routes } from '@/lib/routes';
import { useLatestLoad } from '@/lib/use-latest-load';
import { BACKUP_FILES, chooseOpenFile, chooseSaveFile } from '@/storage/chosen-files';
import {
  backUpCompany,
  inspectBackup,
  listBackups,
  otherCompanies,
  restoreCompany,
  useDailyBackupFailure,
  type BackupEntry,
} from '@/storage/company-backups';
import { sessionCompanyId } from '@/storage/settings-store';
import { CardDialog } from '@/components/card-dialog';
import { ErrorLine, MessageLine, NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import { reloadWindow } from '@/accounts/reload-window';
import { errorText } from '@/lib/error-text';

export const DATA_HEADING = 'DATA';
export const BACK_UP_NOW = 'BACK UP NOW';
export const RESTORE = 'RESTORE…';
export const RESTORE_CONFIRM = 'RESTORE';
export const RESTORE_ANYWAY = 'RESTORE ANYWAY';
export const CANCEL = 'CANCEL';
export const NO_BACKUPS_YET = 'No automatic backups yet.';
export const BACKUPS_HEADING = 'Automatic backups';

export function restoreQuestion(fileName: string, date: string): string {
  return `Replace this company's designs and records with the backup "${fileName}" of ${date}?`;
}

/** Added to the restore question while the company is shared between desks. */
export const SHARED_RESTORE_NOTE =
  'Shared versions newer than the backup come back at the next pull.';

export function otherCompanyQuestion(others: readonly string[], own: string): string {
  return (
    `This backup holds the data of ${others.join(', ')}, not of this company (${own}). ` +
    `Replace ${own}'s designs and records with it all the same?`
  );
}

function today(): string {
  const now = new Date();
  const two = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

/** A restore waiting for the operator: the question shown, and what agreeing does next. */
interface PendingRestore {
  path: string;
  question: string;
  confirm: string;
  /** Another company's backup asks a second time, naming both companies. */
  next: PendingRestore | null;
}

/**
 * Only an administrator may restore (`canRestore`); everyone may back up. `isShared` tells
 * whether the session company is shared between desks (the shell knows; this room does not).
 */
export function CompanyDataCard({
  canRestore,
  isShared,
}: {
  canRestore: boolean;
  isShared?: () => boolean;
}) {
  const navigate = useNavigate();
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
      // Named as the automatic copies are, so a restore can tell whose backup it is.
      const name = `${sessionCompanyId() || 'company'}.${today()}.db`;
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
      setMessage({ text: 'Checking the backup…', error: false });
      // The host's checks run first: a file it would refuse is never asked about.
      const backup = await inspectBackup(path);
      setMessage(NO_MESSAGE);
      const own = sessionCompanyId();
      const others = otherCompanies(backup, own);
      setPending({
        path,
        question:
          restoreQuestion(backup.fileName, backup.date) +
          (isShared?.() ? ` ${SHARED_RESTORE_NOTE}` : ''),
        confirm: RESTORE_CONFIRM,
        next:
          others.length === 0
            ? null
            : {
                path,
                question: otherCompanyQuestion(others, own),
                confirm: RESTORE_ANYWAY,
                next: null,
              },
      });
    });

  const agree = (agreed: PendingRestore) => {
    if (agreed.next) return setPending(agreed.next);
    void restore(agreed.path);
  };

  const restore = (path: string) =>
    work(async () => {
      setPending(null);
      setMessage({ text: 'Restoring…', error: false });
      await restoreCompany(path);
      // The window starts afresh through the start-up gate, which reads the restored database.
      navigate(routes.startup.link());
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
        {canRestore && (
          <Button variant="outlined" disabled={busy} onClick={() => void chooseRestore()}>
            {RESTORE}
          </Button>
        )}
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
            <Button variant="contained" color="warning" onClick={() => agree(pending!)}>
              {pending?.confirm ?? RESTORE_CONFIRM}
            </Button>
          </>
        }
      >
        <Box sx={{ minHeight: 100, display: 'flex', alignItems: 'center', px: 2 }}>
          <Typography sx={{ overflowWrap: 'anywhere' }}>{pending?.question ?? ''}</Typography>
        </Box>
      </CardDialog>
    </Card>
  );
}
