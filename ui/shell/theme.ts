// The application theme: the toolkit's defaults with the primary colour and the overrides
// that give fields, buttons and cards their look.
import { createTheme } from '@mui/material/styles';
import { palette } from '@/components/palette';

const outline = (color: string) => ({
  borderRadius: '0px',
  borderWidth: '1px !important',
  borderColor: `${color} !important`,
});

export const appTheme = createTheme({
  palette: {
    mode: 'light',
    primary: { main: palette.primary },
    error: { main: palette.error },
  },
  components: {
    MuiTextField: {
      defaultProps: {
        fullWidth: true,
        size: 'small',
        autoComplete: 'off',
        slotProps: { inputLabel: { shrink: true } },
      },
      styleOverrides: {
        root: { '& .MuiOutlinedInput-notchedOutline': { borderRadius: '0px' } },
      },
    },
    MuiInputBase: {
      defaultProps: {
        // Through the input slot, so fields that pass their own input props keep this one.
        slotProps: { input: { 'aria-autocomplete': 'none' } },
        autoComplete: 'nope',
      },
      styleOverrides: {
        root: {
          '& .MuiOutlinedInput-notchedOutline': outline(palette.fieldOutline),
          '&:hover .MuiOutlinedInput-notchedOutline': outline(palette.fieldOutlineHover),
          '&.Mui-focused .MuiOutlinedInput-notchedOutline': outline(palette.fieldOutlineFocus),
          '&.Mui-error .MuiOutlinedInput-notchedOutline': outline(palette.fieldOutlineError),
          '&.Mui-disabled .MuiOutlinedInput-notchedOutline': outline(palette.fieldOutlineDisabled),
        },
      },
    },
    MuiButton: {
      defaultProps: {
        variant: 'contained',
        size: 'small',
        disableElevation: true,
        disableRipple: true,
        disableFocusRipple: true,
        disableTouchRipple: true,
      },
    },
    MuiCard: {
      defaultProps: { variant: 'outlined' },
      styleOverrides: { root: { backgroundColor: palette.card } },
    },
    MuiCardContent: {
      styleOverrides: { root: { backgroundColor: palette.card } },
    },
    MuiCardHeader: {
      styleOverrides: {
        root: { padding: '8px 16px' },
        title: { padding: '4px' },
        action: { padding: '4px' },
      },
    },
  },
});
