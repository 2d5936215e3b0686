// Catches a screen that throws while drawing: instead of an empty window it shows one line
// with the error and a button that reloads the window. Moving to another path tries again.
import { Component, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';

export const SCREEN_FAILED_PREFIX = 'Something went wrong: ';
export const RELOAD_LABEL = 'RELOAD';

/** The first line of what was thrown, so the message stays one line. */
export function screenFailureLine(thrown: unknown): string {
  const text = thrown instanceof Error ? thrown.message : String(thrown);
  return SCREEN_FAILED_PREFIX + (text.split('\n')[0] ?? '');
}

export interface ScreenErrorBoundaryProps {
  children: ReactNode;
  /** A change (the page's path) clears a caught failure and draws the children again. */
  resetKey: string;
  /** What RELOAD does; the window reloads by default. */
  onReload?: () => void;
}

interface ScreenErrorBoundaryState {
  failure?: string;
}

export class ScreenErrorBoundary extends Component<
  ScreenErrorBoundaryProps,
  ScreenErrorBoundaryState
> {
  state: ScreenErrorBoundaryState = {};

  static getDerivedStateFromError(thrown: unknown): ScreenErrorBoundaryState {
    return { failure: screenFailureLine(thrown) };
  }

  componentDidUpdate(previous: ScreenErrorBoundaryProps) {
    if (this.state.failure !== undefined && previous.resetKey !== this.props.resetKey)
      this.setState({ failure: undefined });
  }

  render() {
    const { failure } = this.state;
    if (failure === undefined) return this.props.children;
    const reload = this.props.onReload ?? (() => window.location.reload());
    return (
      <Box role="alert" sx={{ display: 'flex', alignItems: 'center', gap: 2, p: 2, minWidth: 0 }}>
        <Typography
          variant="body1"
          noWrap
          title={failure}
          sx={{ color: 'error.main', minWidth: 0 }}
        >
          {failure}
        </Typography>
        <Button onClick={reload} sx={{ flexShrink: 0 }}>
          {RELOAD_LABEL}
        </Button>
      </Box>
    );
  }
}
