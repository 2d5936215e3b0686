// The outlined card with its content box, a column of evenly spaced parts, and the round badge
// in the primary colour.
import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { palette } from '@/components/palette';
import { EASE, FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const rules = `
.plain-card { color: ${palette.text}; border-radius: 4px; border: 1px solid ${palette.divider};
  overflow: hidden; background-color: ${palette.card}; transition: box-shadow 300ms ${EASE}; }
.plain-card-content { padding: 16px; background-color: ${palette.card}; }
.plain-card-content:last-child { padding-bottom: 24px; }
.plain-column { display: flex; flex-direction: column; gap: 16px; }
.plain-badge { position: relative; display: flex; align-items: center; justify-content: center;
  flex-shrink: 0; width: 40px; height: 40px; font-family: ${FONT_FAMILY}; font-size: 1.25rem;
  line-height: 1; border-radius: 50%; overflow: hidden; user-select: none; align-self: center;
  color: ${palette.onPrimary}; background-color: ${palette.primary}; }
`;

/** A box of the given class, with the rules of these surfaces. */
function Surface({ className, children }: { className: string; children: ReactNode }) {
  return (
    <div className={className}>
      <StyleRules name="surfaces" rules={rules} />
      {children}
    </div>
  );
}

/** An outlined card holding one content box. */
export function PlainCard({ children }: { children: ReactNode }) {
  return (
    <Surface className="plain-card">
      <div className="plain-card-content">{children}</div>
    </Surface>
  );
}

/** A form whose parts stand in a column, 16 px apart. */
export function ColumnForm(props: ComponentPropsWithoutRef<'form'>) {
  return (
    <>
      <StyleRules name="surfaces" rules={rules} />
      <form {...props} className="plain-column" />
    </>
  );
}

/** Parts in a column, 16 px apart. */
export function Column({ children }: { children: ReactNode }) {
  return <Surface className="plain-column">{children}</Surface>;
}

export function Badge({ children }: { children: ReactNode }) {
  return <Surface className="plain-badge">{children}</Surface>;
}
