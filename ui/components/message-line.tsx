// The one-line message of a screen or a panel: an outcome, a notice or a failure, in the
// primary or the error colour.
import Box from '@mui/material/Box';
import Typography, { type TypographyProps } from '@mui/material/Typography';
import type { SxProps, Theme } from '@mui/material/styles';
import { palette } from '@/components/palette';
import type { ScreenMessage } from '@/components/screen-message';

export { NO_MESSAGE, type ScreenMessage } from '@/components/screen-message';

export interface MessageLineProps {
  message: ScreenMessage;
  /** "status" for outcomes, "alert" for failures that need the user's attention. */
  role?: 'status' | 'alert';
  variant?: TypographyProps['variant'];
  sx?: SxProps<Theme>;
}

/** Nothing when the text is empty. */
export function MessageLine({ message, role = 'status', variant = 'body1', sx }: MessageLineProps) {
  if (!message.text) return null;
  const colour = { color: message.error ? palette.error : palette.primary };
  return (
    <Typography variant={variant} role={role} sx={[colour, ...(Array.isArray(sx) ? sx : [sx])]}>
      {message.text}
    </Typography>
  );
}

/** A failure line: the error colour, announced as an alert. */
export function ErrorLine({ text, ...rest }: { text: string } & Omit<MessageLineProps, 'message'>) {
  return <MessageLine message={{ text, error: true }} role="alert" {...rest} />;
}

const ONE_LINE = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

/**
 * The outcome of an action beside its button: on one line, cut with an ellipsis when long, the
 * whole text (or `title`) shown on hover. With `wrap`, a long text takes further lines instead
 * (for a failure that names what to mend).
 */
export function ActionOutcome({
  message,
  title,
  maxWidth = 320,
  wrap = false,
}: {
  message: ScreenMessage;
  title?: string;
  maxWidth?: number;
  wrap?: boolean;
}) {
  return (
    <Box title={title || message.text} sx={{ alignSelf: 'center', flexShrink: 0, maxWidth }}>
      <MessageLine
        message={message}
        role={message.error ? 'alert' : 'status'}
        variant="body2"
        sx={wrap ? undefined : ONE_LINE}
      />
    </Box>
  );
}
