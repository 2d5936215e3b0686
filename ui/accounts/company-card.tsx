// One of the person's company accounts: the company fields the account record carries.
import { useEffect } from 'react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import Typography from '@mui/material/Typography';
import { companyDetail } from '@/cloud/remote-store';
import type { SessionUser } from '@/storage/session-slice';
import { fieldText } from '@/accounts/account-record';

export const SELECT_COMPANY_CAPTION = 'SELECT COMPANY';

/** The second line: city, zip and phone run together, a missing field showing as nothing. */
export function companyPlaceLine(account: SessionUser): string {
  return `${fieldText(account.companyCity)} ${fieldText(account.zip)} | PhoneNo: ${fieldText(account.companyPhone)} `;
}

export function CompanyCard({ account }: { account: SessionUser }) {
  useEffect(() => {
    // Fills the company detail cache of the current company; nothing of it is shown.
    companyDetail().catch(() => undefined);
  }, []);

  return (
    <Card>
      <CardHeader title={fieldText(account.companyName)} slotProps={{ title: { variant: 'h6' } }} />
      <Divider />
      <CardContent>
        <Typography variant="body2">{fieldText(account.companyAddr)}</Typography>
        <Typography variant="body2">{companyPlaceLine(account)}</Typography>
      </CardContent>
      <Divider />
      <CardActions>
        <Button variant="outlined" disableElevation disabled>
          {SELECT_COMPANY_CAPTION}
        </Button>
      </CardActions>
    </Card>
  );
}
