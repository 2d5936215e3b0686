import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { installFakeHost, type FakeHandler, type FakeHost } from '@/testing/fake-host';
import { LOCATION_PROBE_ID, LocationProbe } from '@/shell/location-probe';
import { renderWithProviders } from '@/testing/render-with-providers';
import { APP_TITLE, TITLE_BAR_LABELS as L, TitleBar } from '@/shell/title-bar';
import { login, logout } from '@/storage/session-slice';

const signedIn = { softuser: { user: { id: 'U1', companyId: 'C1' } } };

function windowHost(answers: Partial<Record<string, FakeHandler>> = {}): FakeHost {
  return installFakeHost((operation, args) => answers[operation]?.(operation, args) ?? null);
}

const ops = (host: FakeHost) =>
  host.calls.map((c) => [c.operation.replace('plugin:window|', ''), c.args]);
const drawBar = (options: Parameters<typeof renderWithProviders>[1]) =>
  renderWithProviders(
    <>
      <TitleBar />
      <LocationProbe />
    </>,
    options,
  );

describe('Title bar', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = windowHost();
  });
  afterEach(() => {
    cleanup();
    host.uninstall();
  });

  it('draws nothing while signed out, yet maximizes the window at its first draw', async () => {
    drawBar({ route: '/usr/0/signin' });
    expect(screen.queryByText(APP_TITLE)).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
    await waitFor(() => expect(ops(host)).toEqual([['maximize', { label: 'main' }]]));
  });

  it('maximizes again each time the user record is replaced', async () => {
    const { store } = drawBar({});
    await waitFor(() => expect(host.calls).toHaveLength(1));
    act(() => {
      store.dispatch(login({ user: { id: 'U1' } }));
    });
    expect(screen.getByText(APP_TITLE)).toBeTruthy();
    await waitFor(() => expect(host.calls).toHaveLength(2));
    act(() => {
      store.dispatch(logout());
    });
    await waitFor(() => expect(host.calls).toHaveLength(3));
    expect(screen.queryByText(APP_TITLE)).toBeNull();
    expect(ops(host).every(([op]) => op === 'maximize')).toBe(true);
  });

  it('shows the inert menu button on the home path', async () => {
    drawBar({ preloadedState: signedIn, route: ['/', '/app/0/home'] });
    expect(screen.queryByRole('button', { name: L.back })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: L.menu }));
    expect(screen.getByTestId(LOCATION_PROBE_ID).textContent).toBe('/app/0/home');
    expect(screen.getByRole('heading', { name: APP_TITLE }).tagName).toBe('H6');
  });

  it('goes one step back in the history with the back arrow elsewhere', async () => {
    drawBar({ preloadedState: signedIn, route: ['/app/0/home', '/conf/list'] });
    expect(screen.queryByRole('button', { name: L.menu })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: L.back }));
    expect(screen.getByTestId(LOCATION_PROBE_ID).textContent).toBe('/app/0/home');
  });

  it('restores a maximized window to 1024 x 600 and centres it without waiting for the resize', async () => {
    let finishResize = () => {};
    host.answer((operation) => {
      if (operation === 'plugin:window|is_maximized') return true;
      if (operation === 'plugin:window|set_size')
        return new Promise<null>((done) => (finishResize = () => done(null)));
      return null;
    });
    drawBar({ preloadedState: signedIn, route: '/conf/list' });
    await waitFor(() => expect(host.calls).toHaveLength(1));
    await userEvent.click(screen.getByRole('button', { name: L.maximize }));
    await waitFor(() =>
      expect(ops(host).slice(1)).toEqual([
        ['is_maximized', { label: 'main' }],
        ['set_size', { label: 'main', value: { Logical: { width: 1024, height: 600 } } }],
        ['center', { label: 'main' }],
      ]),
    );
    finishResize();
  });

  it('maximizes a window that is not maximized; minimizes and closes on request', async () => {
    host.answer((operation) => (operation === 'plugin:window|is_maximized' ? false : null));
    drawBar({ preloadedState: signedIn, route: '/conf/list' });
    await waitFor(() => expect(host.calls).toHaveLength(1));
    await userEvent.click(screen.getByRole('button', { name: L.maximize }));
    await userEvent.click(screen.getByRole('button', { name: L.minimize }));
    await userEvent.click(screen.getByRole('button', { name: L.close }));
    await waitFor(() =>
      expect(
        ops(host)
          .slice(1)
          .map(([op]) => op),
      ).toEqual(['is_maximized', 'maximize', 'minimize', 'close']),
    );
  });

  it('ignores refused window requests and stays as it is', async () => {
    host.answer(() => {
      throw new Error('Command plugin:window|is_maximized not allowed by ACL');
    });
    drawBar({ preloadedState: signedIn, route: '/conf/list' });
    await userEvent.click(screen.getByRole('button', { name: L.maximize }));
    await userEvent.click(screen.getByRole('button', { name: L.minimize }));
    await waitFor(() =>
      expect(ops(host).map(([op]) => op)).toEqual(['maximize', 'is_maximized', 'minimize']),
    );
    expect(screen.getByText(APP_TITLE)).toBeTruthy();
  });

  it('draws its glyphs at font size 18 after a single blank, without ripples', () => {
    drawBar({ preloadedState: signedIn, route: '/conf/list' });
    for (const button of screen.getAllByRole('button')) {
      expect(button.firstChild?.textContent).toBe(' ');
      expect(getComputedStyle(button.querySelector('svg')!).fontSize).toBe('18px');
      expect(button.querySelector('.MuiTouchRipple-root')).toBeNull();
    }
    expect(screen.getAllByRole('button')).toHaveLength(4);
  });
});
