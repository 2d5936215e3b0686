// Thin grey scrollbars for every scrolling box.
import GlobalStyles from '@mui/material/GlobalStyles';
import { palette } from '@/components/palette';

const scrollbarRules = {
  '::-webkit-scrollbar': { width: '8px' },
  '::-webkit-scrollbar-track': { backgroundColor: palette.paper, borderRadius: '10px' },
  '::-webkit-scrollbar-thumb': {
    backgroundColor: palette.scrollThumb,
    borderRadius: '10px',
    border: `2px solid ${palette.paper}`,
  },
  '::-webkit-scrollbar-thumb:hover': { backgroundColor: palette.scrollThumbHover },
  '*': { scrollbarWidth: 'thin', scrollbarColor: `${palette.scrollThumb} ${palette.paper}` },
} as const;

export function ScrollbarStyles() {
  return <GlobalStyles styles={scrollbarRules} />;
}
