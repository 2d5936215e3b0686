// One user of the company, with the link to its (not yet served) edit page.
import { Link } from 'react-router-dom';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import EditIcon from '@mui/icons-material/Edit';
import { routes } from '@/lib/routes';
import { palette } from '@/components/palette';
import type { SessionUser } from '@/storage/session-slice';
import { fieldText } from '@/accounts/account-record';

export const EDIT_USER_LABEL = 'edit user';

export function UserCard({ user }: { user: SessionUser }) {
  return (
    <Card>
      <CardContent>
        <Typography noWrap sx={{ fontWeight: 'bold' }}>
          {fieldText(user.contactName)}
        </Typography>
        <Typography noWrap>{fieldText(user.phoneNo)}</Typography>
        <Typography noWrap>{fieldText(user.access)}</Typography>
      </CardContent>
      <Divider />
      <CardActions sx={{ backgroundColor: palette.hover }}>
        <IconButton
          component={Link}
          to={routes.userEdit.link(user.id)}
          aria-label={EDIT_USER_LABEL}
        >
          <EditIcon />
        </IconButton>
      </CardActions>
    </Card>
  );
}
