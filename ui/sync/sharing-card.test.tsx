import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { NOT_SHARED, SharingCard, SIGN_IN_CAPTION, USE_MINE } from '@/sync/sharing-card';
import { REVIEW } from '@/sync/sync-status';
import type { SyncEngine } from '@/sync/sync-engine';

vi.mock('@/sync/sharing-session', () => ({
  readSharing: vi.fn(),
  sharingEngine: vi.fn(),
  signInSharing: vi.fn(),
  switchSharing: vi.fn(),
}));
vi.mock('@/sync/sync-conflicts', () => ({
  listConflicts: vi.fn(),
  useMine: vi.fn(),
  keepTheirs: vi.fn(),
}));
vi.mock('@/designer/print-config', () => ({
  listPrintConfigs: vi.fn().mockResolvedValue([{ id: 'C1', configName: 'Job Card 2' }]),
}));
const session = vi.mocked(await import('@/sync/sharing-session'));
const conflicts = vi.mocked(await import('@/sync/sync-conflicts'));

const signedInSetting = { enabled: true, email: 'desk@example.com', uid: 'u1', refreshToken: 'r' };

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  vi.clearAllMocks();
  conflicts.listConflicts.mockResolvedValue([]);
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

describe('the Share between desks card', () => {
  it('signs in with the typed email and password, then empties the password field', async () => {
    session.readSharing.mockReturnValue(null);
    session.sharingEngine.mockReturnValue(null);
    session.signInSharing.mockResolvedValue();
    renderWithProviders(<SharingCard deskId="D1" />);
    const user = instantUser();
    expect(await screen.findByText(NOT_SHARED)).toBeTruthy();
    expect((screen.getByRole('switch') as HTMLInputElement).disabled).toBe(true);
    await user.type(screen.getByLabelText('Sync email'), ' desk@example.com ');
    const password = screen.getByLabelText('Sync password') as HTMLInputElement;
    expect(password.type).toBe('password');
    await user.type(password, 'pass word 1');
    await user.click(screen.getByRole('button', { name: SIGN_IN_CAPTION }));
    expect(session.signInSharing).toHaveBeenCalledWith('desk@example.com', 'pass word 1');
    await waitFor(() => expect(password.value).toBe(''));
  });

  it('shows the state in words; its REVIEW lists the collisions, answered with USE MINE', async () => {
    session.readSharing.mockReturnValue(signedInSetting);
    const status = vi.fn().mockResolvedValue("1 change collided with another desk's — REVIEW");
    session.sharingEngine.mockReturnValue({ status } as unknown as SyncEngine);
    conflicts.listConflicts.mockResolvedValue([
      {
        id: 7,
        collection: 'SYNC_RECORDS',
        docId: 'R1',
        confId: 'C1',
        mine: { id: 'R1', Customer: 'राम Traders', Amount: '1800', cid: 'X', updateOn: 0 },
        theirsTime: null,
        createOn: 0,
      },
    ]);
    conflicts.useMine.mockResolvedValue();
    renderWithProviders(<SharingCard deskId="D1" />);
    const user = instantUser();
    await waitFor(() =>
      expect(screen.getByRole('status').textContent).toBe(
        "1 change collided with another desk's — REVIEW",
      ),
    );
    expect((screen.getByRole('switch') as HTMLInputElement).checked).toBe(true);
    expect(screen.queryByRole('button', { name: USE_MINE })).toBeNull();
    await user.click(screen.getByRole('button', { name: REVIEW }));
    expect(screen.getByRole('listitem').textContent).toContain('Job Card 2: राम Traders · 1800');
    expect(screen.queryByRole('button', { name: REVIEW })).toBeNull();
    await user.click(screen.getByRole('button', { name: USE_MINE }));
    expect(conflicts.useMine).toHaveBeenCalledWith(7);
  });
});
