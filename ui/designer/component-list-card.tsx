// The page's components in list (and drawing) order, each deletable at once.
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import DeleteIcon from '@mui/icons-material/Delete';
import { cardTitle } from '@/components/card-title';
import { palette } from '@/components/palette';
import type { PrintComponent } from '@/designer/print-config';

export const COMPONENTS_TITLE = 'Components';
export const ADD_LABEL = 'ADD';
export const DELETE_LABEL = 'delete';

interface ComponentListCardProps {
  comps: readonly PrintComponent[];
  onAdd: () => void;
  onDelete: (index: number) => void;
}

export function ComponentListCard({ comps, onAdd, onDelete }: ComponentListCardProps) {
  return (
    <Card>
      <CardHeader
        title={COMPONENTS_TITLE}
        slotProps={cardTitle('body2')}
        action={
          <Button variant="outlined" size="small" onClick={onAdd}>
            {ADD_LABEL}
          </Button>
        }
      />
      <Divider />
      <List disablePadding aria-label={COMPONENTS_TITLE}>
        {comps.map((comp, index) => (
          <ListItem
            key={`${comp.id ?? ''}:${index}`}
            disablePadding
            sx={{ p: 0, borderBottom: `1px solid ${palette.outline}` }}
          >
            <ListItemText primary={comp.cname} secondary={comp.content} sx={{ my: 0 }} />
            <IconButton aria-label={DELETE_LABEL} onClick={() => onDelete(index)}>
              <DeleteIcon />
            </IconButton>
          </ListItem>
        ))}
      </List>
    </Card>
  );
}
