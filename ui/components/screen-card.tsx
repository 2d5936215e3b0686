// The frame of every record screen: one outlined card of full height with a header, a divider,
// the content growing to fill the rest, and (when given) a divider and an actions row.
import type { ReactNode } from 'react';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader, { type CardHeaderProps } from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import type { SxProps, Theme } from '@mui/material/styles';
import { cardTitle } from '@/components/card-title';

export interface ScreenCardProps {
  title: string;
  children: ReactNode;
  /** The actions row; without it the card ends after the content's divider. */
  actions?: ReactNode;
  contentSx?: SxProps<Theme>;
}

/** The header's title on one line: a name wider than the window is cut short and shown whole on pointing. */
function oneLineTitle(title: string): CardHeaderProps['slotProps'] {
  const { title: titleProps, ...rest } = cardTitle('body1') ?? {};
  return {
    ...rest,
    title: { ...titleProps, noWrap: true, title },
    content: { sx: { minWidth: 0 } },
  };
}

export function ScreenCard({ title, children, actions, contentSx }: ScreenCardProps) {
  return (
    <Card sx={{ height: '100%', display: 'flex', flexDirection: 'column' }}>
      {/* A blank title keeps the header's height while nothing has loaded. */}
      <CardHeader title={title || '\u00a0'} slotProps={oneLineTitle(title)} />
      <Divider />
      <CardContent
        sx={[
          { flexGrow: 1, minHeight: 0 },
          ...(Array.isArray(contentSx) ? contentSx : [contentSx]),
        ]}
      >
        {children}
      </CardContent>
      <Divider />
      {actions !== undefined && <CardActions>{actions}</CardActions>}
    </Card>
  );
}
