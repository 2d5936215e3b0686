// Thin grey scrollbars for every scrolling box.
import GlobalStyles from '@mui/material/GlobalStyles';

const scrollbarRules = {
  '::-webkit-scrollbar': { width: '8px' },
  '::-webkit-scrollbar-track': { backgroundColor: '#f0f0f0', borderRadius: '10px' },
  '::-webkit-scrollbar-thumb': {
    backgroundColor: '#c1c1c1',
    borderRadius: '10px',
    border: '2px solid #f0f0f0',
  },
  '::-webkit-scrollbar-thumb:hover': { backgroundColor: '#a1a1a1' },
  '*': { scrollbarWidth: 'thin', scrollbarColor: '#c1c1c1 #f0f0f0' },
} as const;

export function ScrollbarStyles() {
  return <GlobalStyles styles={scrollbarRules} />;
}
