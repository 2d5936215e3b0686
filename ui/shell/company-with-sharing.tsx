// The Company page with the "Share between desks" card, which the accounts room may not import.
import { CompanyScreen } from '@/accounts/company-screen';
import { useAppSelector } from '@/storage/session-hooks';
import { selectSessionUser } from '@/storage/session-slice';
import { SharingCard } from '@/sync/sharing-card';
import { sharingEnabled } from '@/sync/sharing-session';
import { deskIdOf } from '@/shell/desk-id';

export function CompanyPage() {
  const user = useAppSelector(selectSessionUser);
  const deskId = deskIdOf(user);
  return <CompanyScreen adminCards={<SharingCard deskId={deskId} />} isShared={sharingEnabled} />;
}
