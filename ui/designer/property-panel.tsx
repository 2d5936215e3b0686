// The selected component's properties, fixed to the window's right side while the canvas scrolls.
// Left and Top only display the position; Size and Width apply at once, unless the field refuses
// the number (a font too small to click, a negative width) and says so below itself.
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import ButtonGroup from '@mui/material/ButtonGroup';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Grid from '@mui/material/Grid';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ArrowBackIcon from '@mui/icons-material/ArrowBack';
import ArrowDownwardIcon from '@mui/icons-material/ArrowDownward';
import ArrowForwardIcon from '@mui/icons-material/ArrowForward';
import ArrowUpwardIcon from '@mui/icons-material/ArrowUpward';
import { positionMm } from '@/designer/millimetres';
import { ParsedNumberField, parseDecimal, parseInteger } from '@/designer/parsed-number-field';
import type { PrintComponent } from '@/designer/print-config';
import { palette } from '@/components/palette';

export const NO_NAME_TEXT = 'None';
export const NO_CONTENT_TEXT = 'No content';
export const LEFT_LABEL = 'Left';
export const TOP_LABEL = 'Top';
export const LEFT_MM_LABEL = 'Left (mm)';
export const TOP_MM_LABEL = 'Top (mm)';
export const SIZE_LABEL = 'Size';
export const WIDTH_LABEL = 'Width';
export const PROPERTIES_LABEL = 'Properties';

const DEFAULT_SHOWN_SIZE = 12;
/** The smallest font size taken: below it a text is drawn too low to be clicked and dragged. */
export const MIN_TEXT_SIZE_PX = 4;
export const SIZE_TOO_SMALL_TEXT = `At least ${MIN_TEXT_SIZE_PX} px`;
export const NEGATIVE_WIDTH_TEXT = 'Cannot be negative';

const sizeRefusal = (size: number) => (size < MIN_TEXT_SIZE_PX ? SIZE_TOO_SMALL_TEXT : '');
const widthRefusal = (w: number) => (w < 0 ? NEGATIVE_WIDTH_TEXT : '');
const PANEL_TOP_PX = 220;
const PANEL_RIGHT_PX = 40;
const PANEL_WIDTH_PX = 300;

/** Room the canvas leaves on its right so the page can scroll out from under the panel. */
export const PROPERTY_PANEL_CLEARANCE = `${PANEL_WIDTH_PX + PANEL_RIGHT_PX}px`;

/** Four arrows in a row; they have no action. */
const ARROW_BUTTONS = [
  ['left', ArrowBackIcon],
  ['right', ArrowForwardIcon],
  ['up', ArrowUpwardIcon],
  ['down', ArrowDownwardIcon],
] as const;

const isUsable = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);
const orZero = (value: unknown) => (isUsable(value) ? value : 0);
const shownSize = (size: number) =>
  String(isUsable(size) && size !== 0 ? size : DEFAULT_SHOWN_SIZE);
const shownWidth = (w: number) => String(isUsable(w) ? w : 0);

interface PropertyPanelProps {
  /** The selected component; undefined when there is none (the panel then changes nothing). */
  comp: PrintComponent | undefined;
  onChange: (fields: Partial<PrintComponent>) => void;
}

export function PropertyPanel({ comp, onChange }: PropertyPanelProps) {
  const change = (fields: Partial<PrintComponent>) => {
    if (comp) onChange(fields);
  };
  return (
    <Box
      role="region"
      aria-label={PROPERTIES_LABEL}
      sx={{
        position: 'fixed',
        top: `${PANEL_TOP_PX}px`,
        right: `${PANEL_RIGHT_PX}px`,
        width: `${PANEL_WIDTH_PX}px`,
        // In a low window the panel scrolls rather than running past the window's bottom.
        maxHeight: `calc(100vh - ${PANEL_TOP_PX + 8}px)`,
        overflowY: 'auto',
        zIndex: 2,
        backgroundColor: palette.hover,
        border: `1px solid ${palette.outline}`,
        p: '8px',
      }}
    >
      <Card>
        <CardContent>
          <Grid container spacing={2}>
            <Grid size={12}>
              <Typography variant="body2" sx={{ fontWeight: 600 }}>
                {comp?.cname || NO_NAME_TEXT}
              </Typography>
              <Typography variant="body2" sx={{ fontWeight: 600 }}>
                {comp?.content || NO_CONTENT_TEXT}
              </Typography>
            </Grid>
            <Grid size={6}>
              <TextField
                label={LEFT_LABEL}
                value={String(orZero(comp?.x))}
                slotProps={{ htmlInput: { readOnly: true } }}
              />
            </Grid>
            <Grid size={6}>
              <TextField
                label={TOP_LABEL}
                value={String(orZero(comp?.y))}
                slotProps={{ htmlInput: { readOnly: true } }}
              />
            </Grid>
            {/* The same position from the paper's edge, as a ruler on the printed form reads it. */}
            <Grid size={6}>
              <TextField
                label={LEFT_MM_LABEL}
                value={positionMm(orZero(comp?.x))}
                slotProps={{ htmlInput: { readOnly: true } }}
              />
            </Grid>
            <Grid size={6}>
              <TextField
                label={TOP_MM_LABEL}
                value={positionMm(orZero(comp?.y))}
                slotProps={{ htmlInput: { readOnly: true } }}
              />
            </Grid>
            <Grid size={6}>
              <ParsedNumberField
                label={SIZE_LABEL}
                value={comp ? comp.size : DEFAULT_SHOWN_SIZE}
                parse={parseDecimal}
                display={shownSize}
                refusal={sizeRefusal}
                onValue={(size) => change({ size })}
              />
            </Grid>
            <Grid size={6}>
              <ParsedNumberField
                label={WIDTH_LABEL}
                value={comp ? comp.w : 0}
                parse={parseInteger}
                display={shownWidth}
                refusal={widthRefusal}
                onValue={(w) => change({ w })}
              />
            </Grid>
            <Grid size={12}>
              <ButtonGroup variant="outlined" size="medium" fullWidth>
                {ARROW_BUTTONS.map(([name, Icon]) => (
                  <Button key={name} variant="outlined" size="medium" aria-label={name}>
                    <Icon />
                  </Button>
                ))}
              </ButtonGroup>
            </Grid>
          </Grid>
        </CardContent>
      </Card>
    </Box>
  );
}
