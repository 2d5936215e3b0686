// The company's users, fetched and shown to an administrator only.
import { useState } from 'react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import AddIcon from '@mui/icons-material/Add';
import { useLatestLoad } from '@/lib/use-latest-load';
import { findCompanyUsers } from '@/cloud/directory';
import type { SessionUser } from '@/storage/session-slice';
import { UserCard } from '@/accounts/user-card';

export const USERS_HEADING = 'USERS';
export const ADD_CAPTION = 'ADD';
export const ADMIN_ACCESS = 'ADMIN';

export function UsersCard({ access }: { access: unknown }) {
  const [users, setUsers] = useState<SessionUser[]>([]);
  const isAdmin = access === ADMIN_ACCESS;

  useLatestLoad(
    () => ({
      what: "the company's users",
      load: isAdmin ? () => findCompanyUsers() : null,
      onAnswer: (list) => setUsers(list as SessionUser[]),
    }),
    [isAdmin],
  );

  return (
    <Card>
      <CardHeader
        title={USERS_HEADING}
        slotProps={{ title: { sx: { fontSize: 24, fontWeight: 400 } } }}
        action={
          <Button variant="outlined" startIcon={<AddIcon />} disabled>
            {ADD_CAPTION}
          </Button>
        }
      />
      <Divider />
      <CardContent>
        <Grid container spacing={1}>
          {users.map((user, index) => (
            <Grid key={`${String(user.id)}-${index}`} size={6}>
              <UserCard user={user} />
            </Grid>
          ))}
        </Grid>
      </CardContent>
    </Card>
  );
}
