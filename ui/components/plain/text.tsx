// Text in the toolkit's type styles, as plain elements.
import type { ReactNode } from 'react';
import { FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const rules = `
.plain-h6, .plain-body1, .plain-body2 { margin: 0; font-family: ${FONT_FAMILY}; }
.plain-h6 { font-weight: 500; font-size: 1.25rem; line-height: 1.6; letter-spacing: 0.0075em; }
.plain-body1 { font-weight: 400; font-size: 1rem; line-height: 1.5; letter-spacing: 0.00938em; }
.plain-body2 { font-weight: 400; font-size: 0.875rem; line-height: 1.43; letter-spacing: 0.01071em; }
.plain-centred { text-align: center; }
`;

export type TextStyle = 'h6' | 'body1' | 'body2';

export interface PlainTextProps {
  as: 'h1' | 'h6' | 'p';
  look: TextStyle;
  centred?: boolean;
  className?: string;
  title?: string;
  children: ReactNode;
}

export function PlainText({ as: Tag, look, centred, className, title, children }: PlainTextProps) {
  const classes = [`plain-${look}`, centred ? 'plain-centred' : '', className ?? ''];
  return (
    <>
      <StyleRules name="text" rules={rules} />
      <Tag className={classes.filter(Boolean).join(' ')} title={title}>
        {children}
      </Tag>
    </>
  );
}
