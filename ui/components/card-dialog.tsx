// A modal holding one card: a titled header with a close cross, the content between dividers and
// an actions row. Only the cross (or the caller, after its action) closes it: a click beside the
// dialog or the Escape key leaves it open, so nothing typed into it is lost by accident.
import type { ReactNode } from 'react';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardHeader from '@mui/material/CardHeader';
import Dialog from '@mui/material/Dialog';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import CloseIcon from '@mui/icons-material/Close';
import { cardTitle } from '@/components/card-title';

export const CLOSE_LABEL = 'close';

export interface CardDialogProps {
  open: boolean;
  /** The header's text, also the dialog's accessible name. */
  title: string;
  /** The id of the title element, unique on the page. */
  titleId: string;
  /** The card's width in pixels. */
  width: number;
  onClose(): void;
  children: ReactNode;
  actions: ReactNode;
}

export function CardDialog({
  open,
  title,
  titleId,
  width,
  onClose,
  children,
  actions,
}: CardDialogProps) {
  return (
    <Dialog
      open={open}
      aria-labelledby={titleId}
      slotProps={{ paper: { sx: { maxWidth: 'none' } } }}
    >
      <Card sx={{ width }}>
        <CardHeader
          title={title}
          slotProps={cardTitle('body1', titleId)}
          action={
            <IconButton aria-label={CLOSE_LABEL} onClick={onClose}>
              <CloseIcon />
            </IconButton>
          }
        />
        <Divider />
        {children}
        <Divider />
        <CardActions>{actions}</CardActions>
      </Card>
    </Dialog>
  );
}
