// The modal that names and stores the design. Only its cross or a successful save closes it.
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Dialog from '@mui/material/Dialog';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import IconButton from '@mui/material/IconButton';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import CloseIcon from '@mui/icons-material/Close';
import { cardTitle } from '@/components/card-title';
import type { PrintConfig } from '@/designer/print-config';

export const SAVE_TITLE = 'SAVE';
export const SAVE_LABEL = 'SAVE';
export const TYPE_LABEL = 'Type';
export const CONFIG_NAME_LABEL = 'Name';
export const CLOSE_LABEL = 'close';

interface SaveDialogProps {
  open: boolean;
  page: PrintConfig;
  saving: boolean;
  /** Why the last SAVE stored nothing; "" for nothing to say. */
  problem: string;
  onChange: (fields: Partial<PrintConfig>) => void;
  onClose: () => void;
  onSave: () => void;
}

export function SaveDialog({
  open,
  page,
  saving,
  problem,
  onChange,
  onClose,
  onSave,
}: SaveDialogProps) {
  return (
    // A click beside the dialog or the Escape key must not close it, so it takes no onClose.
    <Dialog
      open={open}
      aria-labelledby="save-dialog-title"
      slotProps={{ paper: { sx: { maxWidth: 'none' } } }}
    >
      <Card sx={{ width: '450px' }}>
        <CardHeader
          id="save-dialog-title"
          title={SAVE_TITLE}
          slotProps={cardTitle('body1')}
          action={
            <IconButton aria-label={CLOSE_LABEL} onClick={onClose}>
              <CloseIcon />
            </IconButton>
          }
        />
        <Divider />
        <CardContent>
          <Grid container spacing={2}>
            <Grid size={12}>
              <TextField
                label={TYPE_LABEL}
                value={page.configType ?? ''}
                onChange={(event) => onChange({ configType: event.target.value })}
              />
            </Grid>
            <Grid size={12}>
              <TextField
                label={CONFIG_NAME_LABEL}
                value={page.configName ?? ''}
                onChange={(event) => onChange({ configName: event.target.value })}
              />
            </Grid>
            {problem && (
              <Grid size={12}>
                <Typography role="alert" variant="body2" color="error">
                  {problem}
                </Typography>
              </Grid>
            )}
          </Grid>
        </CardContent>
        <Divider />
        <CardActions>
          <Button onClick={onSave} disabled={saving}>
            {SAVE_LABEL}
          </Button>
        </CardActions>
      </Card>
    </Dialog>
  );
}
