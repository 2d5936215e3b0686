// Catches a screen that throws while drawing: instead of an empty window it shows one line
// with the error and a button that reloads the window. Moving to another path tries again.
import { Component, type ReactNode } from 'react';
import { palette } from '@/components/palette';
import { PlainButton } from '@/components/plain/plain-button';
import { StyleRules } from '@/components/plain/style-rules';
import { PlainText } from '@/components/plain/text';
import { errorText } from '@/lib/error-text';

const rules = `
.screen-failure { display: flex; align-items: center; gap: 16px; padding: 16px; min-width: 0; }
.screen-failure > .screen-failure-line { color: ${palette.error}; min-width: 0; overflow: hidden;
  text-overflow: ellipsis; white-space: nowrap; }
.screen-failure > .plain-button { flex-shrink: 0; }
`;

export const SCREEN_FAILED_PREFIX = 'Something went wrong: ';
export const RELOAD_LABEL = 'RELOAD';

/** The first line of what was thrown, so the message stays one line. */
export function screenFailureLine(thrown: unknown): string {
  const text = errorText(thrown);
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
      <div role="alert" className="screen-failure">
        <StyleRules name="screen-failure" rules={rules} />
        <PlainText as="p" look="body1" title={failure} className="screen-failure-line">
          {failure}
        </PlainText>
        <PlainButton onClick={reload}>{RELOAD_LABEL}</PlainButton>
      </div>
    );
  }
}
