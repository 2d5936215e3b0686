// The code panel of the device release: the one-time code is typed here.
import { useState } from 'react';
import { OutlinedField } from '@/components/plain/outlined-field';
import { PlainAlert } from '@/components/plain/plain-alert';
import { PlainButton } from '@/components/plain/plain-button';
import { Column } from '@/components/plain/surfaces';
import { PlainText } from '@/components/plain/text';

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
    <div className="code-panel">
      <Column>
        <PlainText as="h1" look="body1" centred className="code-panel-heading">
          {VERIFY_HEADING}
        </PlainText>
        <PlainText as="p" look="body2" centred>
          {CODE_SENT_LINE}
        </PlainText>
        <OutlinedField label={CODE_FIELD_LABEL} value={typed} onChange={setTyped} />
        {error && <PlainAlert severity="error">{error}</PlainAlert>}
        <PlainButton fullWidth color="warning" onClick={() => void logout()}>
          {LOGOUT_CAPTION}
        </PlainButton>
        <PlainButton fullWidth variant="text" onClick={onBack}>
          {BACK_CAPTION}
        </PlainButton>
      </Column>
    </div>
  );
}
