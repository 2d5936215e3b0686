import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, screen } from '@testing-library/react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import TextField from '@mui/material/TextField';
import { renderWithProviders } from '@/testing/render-with-providers';
import { alpha, darken, lighten } from '@mui/material/styles';
import { palette } from '@/components/palette';
import { appTheme } from '@/shell/theme';

afterEach(cleanup);

describe('Application theme', () => {
  it('uses the primary colour on a light palette', () => {
    expect(appTheme.palette.mode).toBe('light');
    expect(appTheme.palette.primary.main).toBe('#006565');
  });

  // The first script's plain elements take these colours from the palette, not from the theme.
  it.each([
    ['primaryDark', appTheme.palette.primary.dark],
    ['onPrimary', appTheme.palette.primary.contrastText],
    ['primaryTrack', lighten(appTheme.palette.primary.main, 0.62)],
    ['primaryHover', alpha(appTheme.palette.primary.main, appTheme.palette.action.hoverOpacity)],
    ['primaryOutline', alpha(appTheme.palette.primary.main, 0.5)],
    ['warning', appTheme.palette.warning.main],
    ['warningDark', appTheme.palette.warning.dark],
    ['secondaryText', appTheme.palette.text.secondary],
    ['text', appTheme.palette.text.primary],
    ['divider', appTheme.palette.divider],
    ['disabledText', appTheme.palette.action.disabled],
    ['disabledFill', appTheme.palette.action.disabledBackground],
    ['successText', darken(appTheme.palette.success.light, 0.6)],
    ['successFill', lighten(appTheme.palette.success.light, 0.9)],
    ['successGlyph', appTheme.palette.success.main],
    ['errorText', darken(appTheme.palette.error.light, 0.6)],
    ['errorFill', lighten(appTheme.palette.error.light, 0.9)],
    ['barShadow', appTheme.shadows[4]],
  ] as const)('holds the palette entry %s equal to the theme', (entry, themeValue) => {
    expect(palette[entry]).toBe(themeValue);
  });

  it('draws text fields full width, small, with the label always above and autocomplete off', () => {
    renderWithProviders(<TextField label="Name" />);
    const input = screen.getByLabelText('Name');
    expect(input.getAttribute('autocomplete')).toBe('off');
    expect(input.getAttribute('aria-autocomplete')).toBe('none');
    expect(input.parentElement!.className).toContain('MuiInputBase-sizeSmall');
    expect(document.querySelector('label')!.className).toContain('MuiInputLabel-shrink');
    expect(document.querySelector('.MuiFormControl-root')!.className).toContain(
      'MuiFormControl-fullWidth',
    );
  });

  it('draws buttons contained, small, flat and without ripples', () => {
    renderWithProviders(<Button>SAVE</Button>);
    const button = screen.getByRole('button', { name: 'SAVE' });
    for (const name of [
      'MuiButton-contained',
      'MuiButton-sizeSmall',
      'MuiButton-disableElevation',
    ]) {
      expect(button.className).toContain(name);
    }
    expect(button.querySelector('.MuiTouchRipple-root')).toBeNull();
  });

  it('draws cards outlined', () => {
    renderWithProviders(<Card data-testid="card" />);
    expect(screen.getByTestId('card').className).toContain('MuiPaper-outlined');
  });
});
