// The sign-out confirmation: modal, closed only by its close icon.
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { CardDialog } from '@/components/card-dialog';

export const SIGNOUT_TITLE = 'SIGN OUT?';
export const SIGNOUT_QUESTION = 'Do you really want to sign out and exit?';
export const SIGNOUT_CONFIRM = 'Sign Out';

export interface SignoutDialogProps {
  open: boolean;
  onClose(): void;
  onSignOut(): void;
}

export function SignoutDialog({ open, onClose, onSignOut }: SignoutDialogProps) {
  return (
    <CardDialog
      open={open}
      title={SIGNOUT_TITLE}
      titleId="signout-dialog-title"
      width={350}
      onClose={onClose}
      actions={<Button onClick={onSignOut}>{SIGNOUT_CONFIRM}</Button>}
    >
      <Box sx={{ height: 100, width: '100%', display: 'flex', alignItems: 'center', px: 2 }}>
        <Typography>{SIGNOUT_QUESTION}</Typography>
      </Box>
    </CardDialog>
  );
}
