// The toolkit's theme around a screen outside the first script. It comes with the first such
// screen that is fetched, so the first script carries neither the toolkit nor its theme.
import type { ComponentType } from 'react';
import { ThemeProvider } from '@mui/material/styles';
import { appTheme } from '@/shell/theme';

export function themed(Screen: ComponentType): ComponentType {
  return function ThemedScreen() {
    return (
      <ThemeProvider theme={appTheme}>
        <Screen />
      </ThemeProvider>
    );
  };
}
