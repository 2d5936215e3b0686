import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cleanup, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@/lib/fake-host';
import { AppRoot } from '@/shell/app-root';
import { renderWithProviders } from '@/shell/test-utils';
import { APP_TITLE } from '@/shell/title-bar';

describe('Application root', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
  });
  afterEach(() => {
    cleanup();
    host.uninstall();
  });

  it('draws nothing in the content frame for a path outside the route table; the title bar stays', () => {
    renderWithProviders(<AppRoot />, {
      route: '/suser/x',
      preloadedState: { softuser: { user: { id: 'U1', companyId: 'C1' } } },
    });
    expect(screen.getByTestId('content-frame').childElementCount).toBe(0);
    expect(screen.getByText(APP_TITLE)).toBeTruthy();
  });
});
