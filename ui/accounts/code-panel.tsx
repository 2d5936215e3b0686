// The code panel of the device release: the one-time code is typed here.
import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';

export const VERIFY_HEADING = 'VERIFY';
export const CODE_SENT_LINE = 'OTP sent to your whatsapp number';
export const CODE_FIELD_LABEL = 'Enter OTP';
export const LOGOUT_CAPTION = 'LOGOUT';
export const BACK_CAPTION = 'BACK';

export interface CodePanelProps {
  /** Resolves with the error to show ('' for none), or null to leave the panel as it is. */
  onLogout(typed: string): Promise<string | null>;
  onBack(): void;
}

export function CodePanel({ onLogout, onBack }: CodePanelProps) {
  const [typed, setTyped] = useState('');
  const [error, setError] = useState('');

  async function logout() {
    const text = await onLogout(typed);
    if (text !== null) setError(text);
  }

  return (
    <Box sx={{ width: '100%', p: '10px' }}>
      <Stack spacing={2} useFlexGap>
        <Typography component="h1" align="center" sx={{ fontSize: 24, fontWeight: 400 }}>
          {VERIFY_HEADING}
        </Typography>
        <Typography variant="body2" align="center">
          {CODE_SENT_LINE}
        </Typography>
        <TextField
          label={CODE_FIELD_LABEL}
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
        {error && <Alert severity="error">{error}</Alert>}
        <Button fullWidth color="warning" onClick={() => void logout()}>
          {LOGOUT_CAPTION}
        </Button>
        <Button fullWidth variant="text" onClick={onBack}>
          {BACK_CAPTION}
        </Button>
      </Stack>
    </Box>
  );
}
