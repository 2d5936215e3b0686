// The company page at "/usr/0/company": the person's company accounts, the company's users for
// an administrator, and signing out.
import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import Stack from '@mui/material/Stack';
import { useLatestLoad } from '@/lib/use-latest-load';
import { findUsersByContact } from '@/cloud/directory';
import { useAppSelector } from '@/storage/session-hooks';
import { routes } from '@/lib/routes';
import { selectSessionUser, type SessionUser } from '@/storage/session-slice';
import { APP_COMPANY, clearSessionSettings, readSetting } from '@/storage/settings-store';
import { ensureSessionCompany } from '@/accounts/session-company';
import { CompanyCard } from '@/accounts/company-card';
import { ADMIN_ACCESS, UsersCard } from '@/accounts/users-card';
import { CompanyDataCard } from '@/accounts/company-data-card';
import { SignoutDialog } from '@/accounts/signout-dialog';
import { reloadWindow } from '@/accounts/reload-window';

export const COMPANY_HEADING = 'COMPANY DETAIL';
export const SIGNOUT_CAPTION = 'SIGN-OUT';

/** This application's accounts of the person, most recently active first; none without a person. */
async function personAccounts(contactId: unknown): Promise<SessionUser[]> {
  // Asking the directory without a contact id would match every account it holds.
  if (contactId === undefined || contactId === null || contactId === '') return [];
  return (await findUsersByContact(contactId as string)) as SessionUser[];
}

/**
 * The Company page. `adminCards`: further cards the shell passes in (from rooms this one may not
 * import), shown to ADMIN accounts only; `isShared`: whether the session company is shared
 * between desks, which the restore question then says.
 */
export function CompanyScreen({
  adminCards,
  isShared,
}: { adminCards?: ReactNode; isShared?: () => boolean } = {}) {
  const navigate = useNavigate();
  const user = useAppSelector(selectSessionUser);
  const [accounts, setAccounts] = useState<SessionUser[]>([]);
  const [signoutOpen, setSignoutOpen] = useState(false);

  useLatestLoad(
    () => ({
      what: "the person's accounts",
      load: async (isLatest) => {
        const cachedCompany = readSetting(APP_COMPANY);
        const found = await personAccounts(user.contactId);
        if (!isLatest()) return;
        setAccounts(found);
        await ensureSessionCompany(cachedCompany);
      },
    }),
    [user.contactId],
  );

  function signOut() {
    clearSessionSettings();
    navigate(routes.startup.link());
    reloadWindow();
  }

  return (
    <Card sx={{ height: '98%', display: 'flex', flexDirection: 'column' }}>
      <CardHeader title={COMPANY_HEADING} slotProps={{ title: { variant: 'h6' } }} />
      <Divider />
      <CardContent sx={{ flex: 1, overflow: 'auto' }}>
        <Grid container spacing={1}>
          <Grid size={{ xs: 12, md: 6 }}>
            <Stack spacing={1}>
              {accounts.map((account, index) => (
                <CompanyCard key={`${String(account.id)}-${index}`} account={account} />
              ))}
            </Stack>
          </Grid>
          <Grid size={{ xs: 12, md: 6 }}>
            <Stack spacing={1}>
              <UsersCard access={user.access} />
              <CompanyDataCard canRestore={user.access === ADMIN_ACCESS} isShared={isShared} />
              {user.access === ADMIN_ACCESS && adminCards}
            </Stack>
          </Grid>
        </Grid>
      </CardContent>
      <CardActions>
        <Button onClick={() => setSignoutOpen(true)}>{SIGNOUT_CAPTION}</Button>
      </CardActions>
      <SignoutDialog open={signoutOpen} onClose={() => setSignoutOpen(false)} onSignOut={signOut} />
    </Card>
  );
}
