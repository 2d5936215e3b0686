// The page's name, size in millimetres and backdrop image.
import type { ChangeEvent } from 'react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import CloudUploadIcon from '@mui/icons-material/CloudUpload';
import { cardTitle } from '@/designer/card-title';
import { ParsedNumberField, parseInteger } from '@/designer/parsed-number-field';
import type { PrintConfig } from '@/designer/print-config';

export const PAGE_TITLE = 'PAGE';
export const NAME_LABEL = 'Name';
export const WIDTH_MM_LABEL = 'Width (mm)';
export const HEIGHT_MM_LABEL = 'Height (mm)';
export const BACKGROUND_LABEL = 'Background Image';

interface PageCardProps {
  page: PrintConfig;
  onChange: (fields: Partial<PrintConfig>) => void;
}

export function PageCard({ page, onChange }: PageCardProps) {
  const chooseBackdrop = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (file) onChange({ bg: URL.createObjectURL(file) });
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
          <Grid size={6}>
            <ParsedNumberField label={WIDTH_MM_LABEL} value={page.w} parse={parseInteger} onValue={(w) => onChange({ w })} />
          </Grid>
          <Grid size={6}>
            <ParsedNumberField label={HEIGHT_MM_LABEL} value={page.h} parse={parseInteger} onValue={(h) => onChange({ h })} />
          </Grid>
          <Grid size={12}>
            <Button component="label" fullWidth startIcon={<CloudUploadIcon />}>
              {BACKGROUND_LABEL}
              <input type="file" hidden onChange={chooseBackdrop} />
            </Button>
          </Grid>
        </Grid>
      </CardContent>
    </Card>
  );
}
