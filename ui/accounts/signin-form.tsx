// The sign-in form: phone number, password, the attempt's progress and outcome, and the way to
// the device release when the account is bound elsewhere.
import Alert from '@mui/material/Alert';
import Avatar from '@mui/material/Avatar';
import Button from '@mui/material/Button';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import LockOutlinedIcon from '@mui/icons-material/LockOutlined';
import type { ScreenMessage } from '@/components/message-line';
import { palette } from '@/components/palette';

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
    <Stack
      component="form"
      noValidate
      spacing={2}
      useFlexGap
      onSubmit={(event) => {
        event.preventDefault();
        if (!busy) props.onSubmit();
      }}
    >
      <Avatar sx={{ alignSelf: 'center', bgcolor: palette.primary }}>
        <LockOutlinedIcon />
      </Avatar>
      <Typography component="h1" variant="h6" align="center" sx={{ mb: '1em' }}>
        {SIGNIN_HEADING}
      </Typography>
      <TextField
        type="number"
        label={PHONE_LABEL}
        value={props.phoneNo}
        onChange={(event) => props.onPhoneNo(event.target.value)}
      />
      <TextField
        type="password"
        label={PASSWORD_LABEL}
        value={props.password}
        onChange={(event) => props.onPassword(event.target.value)}
      />
      {busy && <LinearProgress />}
      {message.text && <Alert severity={message.error ? 'error' : 'success'}>{message.text}</Alert>}
      <Button type="submit" fullWidth disabled={busy}>
        {mainCaption(busy, props.attempted)}
      </Button>
      {props.releaseShown && (
        <Button fullWidth color="warning" onClick={props.onRelease}>
          {RELEASE_CAPTION}
        </Button>
      )}
    </Stack>
  );
}
