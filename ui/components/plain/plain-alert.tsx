// An alert line: a success or an error, with its glyph, on a light fill of its colour.
import type { ReactNode } from 'react';
import { palette } from '@/components/palette';
import { Glyph } from '@/components/plain/glyph';
import { FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const rules = `
.plain-alert { border-radius: 4px; font-family: ${FONT_FAMILY}; font-weight: 400;
  font-size: 0.875rem; line-height: 1.43; letter-spacing: 0.01071em; display: flex;
  padding: 6px 16px; }
.plain-alert-success { color: ${palette.successText}; background-color: ${palette.successFill}; }
.plain-alert-error { color: ${palette.errorText}; background-color: ${palette.errorFill}; }
.plain-alert-icon { margin-right: 12px; padding: 7px 0; display: flex; font-size: 22px;
  opacity: 0.9; }
.plain-alert-icon > .plain-glyph { font-size: inherit; }
.plain-alert-success > .plain-alert-icon { color: ${palette.successGlyph}; }
.plain-alert-error > .plain-alert-icon { color: ${palette.error}; }
.plain-alert-message { padding: 8px 0; min-width: 0; overflow: auto; }
`;

export function PlainAlert({
  severity,
  children,
}: {
  severity: 'success' | 'error';
  children: ReactNode;
}) {
  return (
    <div role="alert" className={`plain-alert plain-alert-${severity}`}>
      <StyleRules name="alert" rules={rules} />
      <div className="plain-alert-icon">
        <Glyph name={severity} />
      </div>
      <div className="plain-alert-message">{children}</div>
    </div>
  );
}
