// Test support: what a drawn data grid shows, as text: its column headers, and each body row's
// cells in order.
import { screen, within } from '@testing-library/react';

export const headerTexts = () => screen.getAllByRole('columnheader').map((h) => h.textContent);

export const bodyRowTexts = () =>
  screen
    .getAllByRole('row')
    .slice(1)
    .map((row) =>
      within(row)
        .getAllByRole('cell')
        .map((cell) => cell.textContent),
    );
