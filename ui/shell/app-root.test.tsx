import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { AppRoot } from '@/shell/app-root';
import { RELOAD_LABEL, ScreenErrorBoundary } from '@/shell/screen-error-boundary';
import { renderWithProviders } from '@/testing/render-with-providers';
import { APP_TITLE } from '@/shell/title-bar';

vi.mock('@/records/record-list-screen', () => ({
  RecordListScreen: () => {
    throw new TypeError(
      "Cannot read properties of null (reading 'configName')\n    at RecordListScreen",
    );
  },
}));

const SIGNED_IN = { softuser: { user: { id: 'U1', companyId: 'C1' } } };

describe('Application root', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
    // React reports a caught drawing error on the console; the screen shows it instead.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
  });
  afterEach(() => {
    cleanup();
    host.uninstall();
    vi.restoreAllMocks();
  });

  it('draws nothing in the content frame for a path outside the route table; the title bar stays', () => {
    renderWithProviders(<AppRoot />, { route: '/suser/x', preloadedState: SIGNED_IN });
    expect(screen.getByTestId('content-frame').childElementCount).toBe(0);
    expect(screen.getByText(APP_TITLE)).toBeTruthy();
  });

  it('shows one line and RELOAD for a screen that throws while drawing, and draws again on another path', async () => {
    const user = instantUser();
    renderWithProviders(<AppRoot />, {
      route: ['/suser/x', '/prnt/Cfg1/list'],
      preloadedState: SIGNED_IN,
    });

    const alert = await screen.findByRole('alert');
    expect(alert.querySelector('p')!.textContent).toBe(
      "Something went wrong: Cannot read properties of null (reading 'configName')",
    );
    expect(screen.getByRole('button', { name: RELOAD_LABEL })).toBeTruthy();
    expect(screen.getByText(APP_TITLE)).toBeTruthy();

    await user.click(screen.getByRole('button', { name: 'back' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByTestId('content-frame').childElementCount).toBe(0);
  });

  it('reloads the window from RELOAD', async () => {
    const reload = vi.fn();
    const Broken = () => {
      throw 'no answer';
    };
    render(
      <ScreenErrorBoundary resetKey="/" onReload={reload}>
        <Broken />
      </ScreenErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong: no answer')).toBeTruthy();
    await instantUser().click(screen.getByRole('button', { name: RELOAD_LABEL }));
    expect(reload).toHaveBeenCalledOnce();
  });
});
