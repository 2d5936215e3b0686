import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { LOCATION_PROBE_ID, LocationProbe } from '@/shell/location-probe';
import { StartupGate } from '@/shell/startup-gate';
import { renderWithProviders } from '@/testing/render-with-providers';
import { DB_VERSION_KEY } from '@/storage/settings-store';

const signedIn = { softuser: { user: { id: 'U1', companyId: 'C1' } } };

function drawGate(preloadedState?: typeof signedIn) {
  return renderWithProviders(
    <>
      <Routes>
        <Route path="/" element={<StartupGate />} />
        <Route path="*" element={null} />
      </Routes>
      <LocationProbe />
    </>,
    { preloadedState },
  );
}

const path = () => screen.getByTestId(LOCATION_PROBE_ID).textContent;

describe('Start-up gate', () => {
  let host: FakeHost;
  let refuse: boolean;
  /** The schema version the company database records. */
  let companyVersion: number;
  beforeEach(() => {
    localStorage.clear();
    refuse = false;
    companyVersion = 0;
    host = installFakeHost((operation, args) => {
      if (refuse) throw new Error('unable to open database file');
      if (operation === 'plugin:sql|load') return args.db;
      if (args.query === 'PRAGMA user_version') return [{ user_version: companyVersion }];
      return operation === 'plugin:sql|select' ? [] : [0, 0];
    });
  });
  afterEach(() => {
    cleanup();
    host.uninstall();
  });

  const creates = () =>
    host.calls.filter((c) => String(c.args.query ?? '').startsWith('CREATE')).length;

  it('sends a signed-out user to sign-in without touching the database', async () => {
    drawGate();
    await waitFor(() => expect(path()).toBe('/usr/0/signin'));
    expect(host.calls).toEqual([]);
  });

  it('runs the schema gate for a signed-in user, then opens the dashboard', async () => {
    drawGate(signedIn);
    await waitFor(() => expect(path()).toBe('/app/0/home'));
    expect(creates()).toBe(2);
    expect(localStorage.getItem(DB_VERSION_KEY)).toBe('20250710');
  });

  it('goes straight on when the company database is current, after reading its version only', async () => {
    companyVersion = 20250710;
    drawGate(signedIn);
    await waitFor(() => expect(path()).toBe('/app/0/home'));
    expect(host.calls.map((c) => c.args.query).filter(Boolean)).toEqual(['PRAGMA user_version']);
  });

  it('keeps its spinner and stays when the schema gate fails', async () => {
    refuse = true;
    drawGate(signedIn);
    await waitFor(() => expect(host.calls.length).toBeGreaterThan(0));
    // The failed gate put the version key back, so the next start tries again.
    await waitFor(() => expect(localStorage.getItem(DB_VERSION_KEY)).toBeNull());
    await act(async () => {});
    expect(path()).toBe('/');
    expect(screen.getByRole('progressbar')).toBeTruthy();
  });
});
