// The sign-in form: phone number, password, the attempt's progress and outcome, and the way to
// the device release when the account is bound elsewhere.
import type { ScreenMessage } from '@/components/screen-message';
import { Glyph } from '@/components/plain/glyph';
import { OutlinedField } from '@/components/plain/outlined-field';
import { PlainAlert } from '@/components/plain/plain-alert';
import { PlainButton } from '@/components/plain/plain-button';
import { ProgressBar } from '@/components/plain/progress';
import { Badge, ColumnForm } from '@/components/plain/surfaces';
import { PlainText } from '@/components/plain/text';

export const SIGNIN_HEADING = 'Sign in';
export const PHONE_LABEL = 'Phone No';
export const PASSWORD_LABEL = 'Password';
export const CAPTION_FIRST = 'Sign in';
export const CAPTION_BUSY = 'Plese Wait...';
export const CAPTION_AGAIN = 'SIGN IN';
export const RELEASE_CAPTION = 'Logout from all Devices';

export interface SigninFormProps {
  phoneNo: string;
  password: string;
  onPhoneNo(value: string): void;
  onPassword(value: string): void;
  busy: boolean;
  attempted: boolean;
  message: ScreenMessage;
  releaseShown: boolean;
  onSubmit(): void;
  onRelease(): void;
}

function mainCaption(busy: boolean, attempted: boolean): string {
  if (busy) return CAPTION_BUSY;
  return attempted ? CAPTION_AGAIN : CAPTION_FIRST;
}

export function SigninForm(props: SigninFormProps) {
  const { busy, message } = props;
  return (
    // A form, so Enter in either field signs in as the button does.
    <ColumnForm
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        if (!busy) props.onSubmit();
      }}
    >
      <Badge>
        <Glyph name="lock" />
      </Badge>
      <PlainText as="h1" look="h6" centred className="signin-heading">
        {SIGNIN_HEADING}
      </PlainText>
      <OutlinedField
        type="number"
        label={PHONE_LABEL}
        value={props.phoneNo}
        onChange={props.onPhoneNo}
      />
      <OutlinedField
        type="password"
        label={PASSWORD_LABEL}
        value={props.password}
        onChange={props.onPassword}
      />
      {busy && <ProgressBar />}
      {message.text && (
        <PlainAlert severity={message.error ? 'error' : 'success'}>{message.text}</PlainAlert>
      )}
      <PlainButton type="submit" fullWidth disabled={busy}>
        {mainCaption(busy, props.attempted)}
      </PlainButton>
      {props.releaseShown && (
        <PlainButton fullWidth color="warning" onClick={props.onRelease}>
          {RELEASE_CAPTION}
        </PlainButton>
      )}
    </ColumnForm>
  );
}
