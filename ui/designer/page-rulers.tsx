// Millimetre rulers along the top and left edges of the page box: a tick every millimetre, a
// longer one every 5 mm and a numbered one every 10 mm, measured from the page's outer corner.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import { isPageSide } from '@/designer/page-size';

export const RULER_PX = 18;
const TICK = '#8a8a8a';
const LABEL_EVERY_MM = 10;

const ticks = (direction: 'right' | 'bottom') =>
  [10, 5, 1]
    .map(
      (mm) => `repeating-linear-gradient(to ${direction}, ${TICK} 0 1px, transparent 1px ${mm}mm)`,
    )
    .join(', ');

const labelsUpTo = (mm: number) =>
  Array.from({ length: Math.floor(mm / LABEL_EVERY_MM) }, (_, i) => (i + 1) * LABEL_EVERY_MM);

const labelSx = { position: 'absolute', fontSize: '9px', lineHeight: 1, color: '#555555' } as const;

interface PageRulersProps {
  widthMm: number;
  heightMm: number;
  /** The page box, drawn in the corner the two rulers frame. */
  children: ReactNode;
}

export function PageRulers({ widthMm, heightMm, children }: PageRulersProps) {
  // A size outside the paper limits (one stored by an earlier build) gets no rulers: their labels
  // grow with the page and would hold up the screen.
  const drawn = isPageSide(widthMm) && isPageSide(heightMm);
  return (
    <Box
      sx={{
        display: 'grid',
        gridTemplateColumns: `${RULER_PX}px auto`,
        gridTemplateRows: `${RULER_PX}px auto`,
      }}
    >
      <span />
      {drawn ? (
        <Box
          data-testid="ruler-top"
          aria-hidden
          sx={{
            position: 'relative',
            width: `${widthMm}mm`,
            backgroundImage: ticks('right'),
            backgroundSize: '100% 100%, 100% 60%, 100% 30%',
            backgroundPosition: 'left bottom',
            backgroundRepeat: 'no-repeat',
          }}
        >
          {labelsUpTo(widthMm).map((mm) => (
            <Box key={mm} component="span" sx={{ ...labelSx, left: `calc(${mm}mm + 2px)`, top: 1 }}>
              {mm}
            </Box>
          ))}
        </Box>
      ) : (
        <span />
      )}
      {drawn ? (
        <Box
          data-testid="ruler-left"
          aria-hidden
          sx={{
            position: 'relative',
            height: `${heightMm}mm`,
            backgroundImage: ticks('bottom'),
            backgroundSize: '100% 100%, 60% 100%, 30% 100%',
            backgroundPosition: 'right top',
            backgroundRepeat: 'no-repeat',
          }}
        >
          {labelsUpTo(heightMm).map((mm) => (
            <Box key={mm} component="span" sx={{ ...labelSx, top: `calc(${mm}mm + 2px)`, left: 1 }}>
              {mm}
            </Box>
          ))}
        </Box>
      ) : (
        <span />
      )}
      {children}
    </Box>
  );
}
