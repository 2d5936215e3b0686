// Card headers of the designer screens: a title in body or small text at weight 600.
import type { CardHeaderProps } from '@mui/material/CardHeader';

export function cardTitle(variant: 'body1' | 'body2'): CardHeaderProps['slotProps'] {
  return { title: { variant, sx: { fontWeight: 600 } } };
}
