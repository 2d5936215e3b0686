// Card headers: a title in body or small text at weight 600, with an id when something is
// named by it (a dialog by its title).
import type { CardHeaderProps } from '@mui/material/CardHeader';

export function cardTitle(variant: 'body1' | 'body2', id?: string): CardHeaderProps['slotProps'] {
  return { title: { variant, id, sx: { fontWeight: 600 } } };
}
