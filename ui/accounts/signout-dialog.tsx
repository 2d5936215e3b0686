// The sign-out confirmation: modal, closed only by its close icon.
import Button from '@mui/material/Button';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardHeader from '@mui/material/CardHeader';
import Dialog from '@mui/material/Dialog';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import CloseIcon from '@mui/icons-material/Close';

export const SIGNOUT_TITLE = 'SIGN OUT?';
export const SIGNOUT_QUESTION = 'Do you really want to sign out and exit?';
export const SIGNOUT_CONFIRM = 'Sign Out';
export const CLOSE_LABEL = 'close';

const TITLE_ID = 'signout-dialog-title';

export interface SignoutDialogProps {
  open: boolean;
  onClose(): void;
  onSignOut(): void;
}

export function SignoutDialog({ open, onClose, onSignOut }: SignoutDialogProps) {
  // No onClose on the dialog itself: a click beside it and the Escape key leave it open.
  return (
    <Dialog open={open} aria-labelledby={TITLE_ID}>
      <Card sx={{ width: 350 }}>
        <CardHeader
          title={SIGNOUT_TITLE}
          slotProps={{ title: { id: TITLE_ID, variant: 'body1', sx: { fontWeight: 600 } } }}
          action={
            <IconButton aria-label={CLOSE_LABEL} onClick={onClose}>
              <CloseIcon />
            </IconButton>
          }
        />
        <Divider />
        <Box sx={{ height: 100, width: '100%', display: 'flex', alignItems: 'center', px: 2 }}>
          <Typography>{SIGNOUT_QUESTION}</Typography>
        </Box>
        <Divider />
        <CardActions>
          <Button onClick={onSignOut}>{SIGNOUT_CONFIRM}</Button>
        </CardActions>
      </Card>
    </Dialog>
  );
}
