// The sign-in screen at "/usr/0/signin": the form, or the device release's code panel in its place.
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Grid from '@mui/material/Grid';
import { useEffect } from 'react';
import { whenIdle } from '@/lib/when-idle';
import { loadDeviceBinding, useSignin } from '@/accounts/use-signin';
import { useDeviceRelease } from '@/accounts/use-device-release';
import { SigninForm } from '@/accounts/signin-form';
import { CodePanel } from '@/accounts/code-panel';

export function SigninScreen() {
  const signin = useSignin();
  const release = useDeviceRelease(signin.heldAccount);
  // Fetched while the operator types, so that sending the form does not wait for it.
  useEffect(() => whenIdle(() => void loadDeviceBinding().catch(() => undefined)), []);
  return (
    <Grid container sx={{ flexGrow: 1, alignItems: 'center', justifyContent: 'center' }}>
      <Grid size={{ xs: 12, md: 6, lg: 4, xl: 3 }}>
        <Card>
          <CardContent>
            {release.panelShown ? (
              <CodePanel key={release.panelKey} onLogout={release.confirm} onBack={release.back} />
            ) : (
              <SigninForm
                phoneNo={signin.phoneNo}
                password={signin.password}
                onPhoneNo={signin.setPhoneNo}
                onPassword={signin.setPassword}
                busy={signin.busy}
                attempted={signin.attempted}
                message={signin.message}
                releaseShown={signin.releaseShown}
                onSubmit={() => void signin.submit()}
                onRelease={release.start}
              />
            )}
          </CardContent>
        </Card>
      </Grid>
    </Grid>
  );
}
