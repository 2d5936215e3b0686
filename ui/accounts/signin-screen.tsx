// The sign-in screen at "/usr/0/signin": the form, or the device release's code panel in its place.
// It comes with the first script, so it is drawn with plain elements rather than the toolkit's.
import { useEffect } from 'react';
import { StyleRules } from '@/components/plain/style-rules';
import { PlainCard } from '@/components/plain/surfaces';
import { whenIdle } from '@/lib/when-idle';
import { loadDeviceBinding, useSignin } from '@/accounts/use-signin';
import { useDeviceRelease } from '@/accounts/use-device-release';
import { SigninForm } from '@/accounts/signin-form';
import { CodePanel } from '@/accounts/code-panel';

/** The card is centred and 12, 6, 4 or 3 of 12 columns wide from the 0, 900, 1200, 1536 px breakpoints. */
const rules = `
.signin-screen { display: flex; flex-flow: wrap; min-width: 0; box-sizing: border-box;
  flex-grow: 1; align-items: center; justify-content: center; }
.signin-column { flex-grow: 0; flex-basis: auto; min-width: 0; box-sizing: border-box; width: 100%; }
@media (min-width: 900px) { .signin-column { width: 50%; } }
@media (min-width: 1200px) { .signin-column { width: calc(100% / 3); } }
@media (min-width: 1536px) { .signin-column { width: 25%; } }
.signin-screen .signin-heading { margin-bottom: 1em; }
.signin-screen .code-panel { width: 100%; padding: 10px; }
.signin-screen .code-panel-heading { font-size: 24px; font-weight: 400; }
`;

export const SIGNIN_CARD_ID = 'signin-card';

export function SigninScreen() {
  const signin = useSignin();
  const release = useDeviceRelease(signin.heldAccount);
  // Fetched while the operator types, so that sending the form does not wait for it.
  useEffect(() => whenIdle(() => void loadDeviceBinding().catch(() => undefined)), []);
  return (
    <div className="signin-screen">
      <StyleRules name="signin" rules={rules} />
      <div className="signin-column" data-testid={SIGNIN_CARD_ID}>
        <PlainCard>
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
        </PlainCard>
      </div>
    </div>
  );
}
