// The content of a card dialog as a form, so Enter in any of its fields does what the dialog's
// submit button (type "submit", form = `id`, in the actions row) does. Nothing is sent anywhere.
import type { ReactNode } from 'react';
import CardContent from '@mui/material/CardContent';

interface DialogFormProps {
  /** Unique on the page; the submit button names it in its `form` attribute. */
  id: string;
  /** False while the action cannot run (say, while it runs). */
  enabled: boolean;
  onSubmit: () => void;
  children: ReactNode;
}

export function DialogForm({ id, enabled, onSubmit, children }: DialogFormProps) {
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
      {children}
    </CardContent>
  );
}
