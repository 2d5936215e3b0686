// The page's name, size in millimetres and backdrop image.
import { useEffect, useRef, type ChangeEvent } from 'react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import CloudUploadIcon from '@mui/icons-material/CloudUpload';
import { cardTitle } from '@/components/card-title';
import { ErrorLine } from '@/components/message-line';
import { ParsedNumberField, parseInteger } from '@/designer/parsed-number-field';
import type { PrintConfig } from '@/designer/print-config';
import { pageSideRefusal } from '@/designer/page-size';

export const PAGE_TITLE = 'PAGE';
export const NAME_LABEL = 'Name';
export const WIDTH_MM_LABEL = 'Width (mm)';
export const HEIGHT_MM_LABEL = 'Height (mm)';
export const BACKGROUND_LABEL = 'Background Image';

/** A size that is no number (say one saved empty by an earlier build) shows as an empty field. */
const shownMillimetres = (mm: number) => (Number.isFinite(mm) ? String(mm) : '');

/** The page's size fields: width `w` and height `h`. */
export type PageSizeField = 'w' | 'h';

const SIZE_FIELDS: ReadonlyArray<readonly [PageSizeField, string]> = [
  ['w', WIDTH_MM_LABEL],
  ['h', HEIGHT_MM_LABEL],
];

interface PageCardProps {
  page: PrintConfig;
  onChange: (fields: Partial<PrintConfig>) => void;
  /** Told whether the text of a size field is a size the page takes, whenever that changes. */
  onSizeTextUsable: (field: PageSizeField, usable: boolean) => void;
  onChooseBackdrop: (file: File) => void;
  /** One line about the backdrop, shown below its button; "" for none. */
  backdropNotice: string;
}

export function PageCard({
  page,
  onChange,
  onSizeTextUsable,
  onChooseBackdrop,
  backdropNotice,
}: PageCardProps) {
  const noticeLine = useRef<HTMLDivElement>(null);
  // A new line about the backdrop is brought into the panel's view, where the operator looks.
  useEffect(() => {
    if (backdropNotice) noticeLine.current?.scrollIntoView?.({ block: 'nearest' });
  }, [backdropNotice]);
  const chooseBackdrop = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (file) onChooseBackdrop(file);
  };
  return (
    <Card>
      <CardHeader title={PAGE_TITLE} slotProps={cardTitle('body2')} />
      <Divider />
      <CardContent>
        <Grid container spacing={2}>
          <Grid size={12}>
            <TextField
              label={NAME_LABEL}
              value={page.configName ?? ''}
              onChange={(event) => onChange({ configName: event.target.value })}
            />
          </Grid>
          {SIZE_FIELDS.map(([field, label]) => (
            <Grid size={6} key={field}>
              <ParsedNumberField
                label={label}
                value={page[field]}
                parse={parseInteger}
                display={shownMillimetres}
                onValue={(mm) => onChange({ [field]: mm })}
                refusal={pageSideRefusal}
                onTextUsable={(usable) => onSizeTextUsable(field, usable)}
              />
            </Grid>
          ))}
          <Grid size={12}>
            <Button component="label" fullWidth startIcon={<CloudUploadIcon />}>
              {BACKGROUND_LABEL}
              <input type="file" hidden onChange={chooseBackdrop} />
            </Button>
            <div ref={noticeLine}>
              {backdropNotice && <ErrorLine text={backdropNotice} variant="body2" sx={{ mt: 1 }} />}
            </div>
          </Grid>
        </Grid>
      </CardContent>
    </Card>
  );
}
