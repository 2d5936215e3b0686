// The content of a card dialog as a form, so Enter in any of its fields does what the dialog's
// submit button (type "submit", form = `id`, in the actions row) does. Nothing is sent anywhere.
// The fields sit in a grid (each child is a grid item), with the action's problem, if any, on a
// line of its own below them.
import type { ReactNode } from 'react';
import CardContent from '@mui/material/CardContent';
import Grid from '@mui/material/Grid';
import { ErrorLine } from '@/components/message-line';

interface DialogFormProps {
  /** Unique on the page; the submit button names it in its `form` attribute. */
  id: string;
  /** False while the action cannot run (say, while it runs). */
  enabled: boolean;
  onSubmit: () => void;
  /** Why the last attempt failed; empty when it did not. */
  problem: string;
  /** Grid items. */
  children: ReactNode;
}

export function DialogForm({ id, enabled, onSubmit, problem, children }: DialogFormProps) {
  return (
    <CardContent
      component="form"
      id={id}
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        if (enabled) onSubmit();
      }}
    >
      <Grid container spacing={2}>
        {children}
        {problem && (
          <Grid size={12}>
            <ErrorLine text={problem} variant="body2" />
          </Grid>
        )}
      </Grid>
    </CardContent>
  );
}
