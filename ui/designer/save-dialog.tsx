// The modal that names and stores the design. Only its cross or a successful save closes it.
import Button from '@mui/material/Button';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import { CardDialog } from '@/components/card-dialog';
import { DialogForm } from '@/components/dialog-form';
import type { PrintConfig } from '@/designer/print-config';

export const SAVE_TITLE = 'SAVE';
export const SAVE_LABEL = 'SAVE';
export const TYPE_LABEL = 'Type';
export const CONFIG_NAME_LABEL = 'Name';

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
    <CardDialog
      open={open}
      title={SAVE_TITLE}
      titleId="save-dialog-title"
      width={450}
      onClose={onClose}
      actions={
        <Button type="submit" form="save-dialog-form" disabled={saving}>
          {SAVE_LABEL}
        </Button>
      }
    >
      <DialogForm id="save-dialog-form" enabled={!saving} onSubmit={onSave} problem={problem}>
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
      </DialogForm>
    </CardDialog>
  );
}
