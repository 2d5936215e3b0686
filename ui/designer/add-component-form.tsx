// Edits the name and sample value of the component to be added; they stay for the next add.
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import TextField from '@mui/material/TextField';
import type { PrintComponent } from '@/designer/print-config';
import { ADD_LABEL } from '@/designer/component-list-card';

export const COMPONENT_NAME_LABEL = 'Name';
export const SAMPLE_VALUE_LABEL = 'Sample Value';

interface AddComponentFormProps {
  pending: PrintComponent;
  onChange: (fields: Partial<PrintComponent>) => void;
  onAdd: () => void;
}

export function AddComponentForm({ pending, onChange, onAdd }: AddComponentFormProps) {
  return (
    <Card>
      <CardContent sx={{ display: 'flex', flexDirection: 'column', gap: '16px' }}>
        <TextField
          label={COMPONENT_NAME_LABEL}
          value={pending.cname}
          onChange={(event) => onChange({ cname: event.target.value })}
        />
        <TextField
          label={SAMPLE_VALUE_LABEL}
          value={pending.content}
          onChange={(event) => onChange({ content: event.target.value })}
        />
        <Button variant="outlined" fullWidth onClick={onAdd}>
          {ADD_LABEL}
        </Button>
      </CardContent>
    </Card>
  );
}
