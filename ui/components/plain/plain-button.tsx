// The application's buttons as plain elements: contained (the default) or text, in the primary
// or the warning colour, small, flat, without ripples; captions in capitals.
import type { ReactNode } from 'react';
import { palette } from '@/components/palette';
import { EASE, FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const fade = (property: string) => `${property} 250ms ${EASE}`;

const rules = `
.plain-button { display: inline-flex; align-items: center; justify-content: center;
  position: relative; box-sizing: border-box; -webkit-tap-highlight-color: transparent;
  outline: 0; margin: 0; cursor: pointer; user-select: none; vertical-align: middle;
  appearance: none; text-decoration: none; font-family: ${FONT_FAMILY}; font-weight: 500;
  line-height: 1.75; letter-spacing: 0.02857em; text-transform: uppercase; min-width: 64px;
  border: 0; border-radius: 4px; padding: 4px 10px; font-size: 0.8125rem; box-shadow: none;
  transition: ${['background-color', 'box-shadow', 'border-color', 'color'].map(fade).join(', ')};
  color: ${palette.onPrimary}; background-color: ${palette.primary}; }
.plain-button-warning { background-color: ${palette.warning}; }
.plain-button-text { padding: 4px 5px; color: ${palette.primary}; background-color: transparent; }
.plain-button-full { width: 100%; }
@media (hover: hover) {
  .plain-button:hover { background-color: ${palette.primaryDark}; }
  .plain-button-warning:hover { background-color: ${palette.warningDark}; }
  .plain-button-text:hover { background-color: ${palette.primaryHover}; }
}
.plain-button:disabled { pointer-events: none; cursor: default; color: ${palette.disabledText};
  background-color: ${palette.disabledFill}; }
.plain-button-text:disabled { background-color: transparent; }
@media print { .plain-button { print-color-adjust: exact; } }
`;

export interface PlainButtonProps {
  children: ReactNode;
  onClick?: () => void;
  type?: 'button' | 'submit';
  variant?: 'contained' | 'text';
  color?: 'primary' | 'warning';
  fullWidth?: boolean;
  disabled?: boolean;
  className?: string;
}

export function PlainButton({
  children,
  onClick,
  type = 'button',
  variant = 'contained',
  color = 'primary',
  fullWidth = false,
  disabled = false,
  className,
}: PlainButtonProps) {
  const classes = [
    'plain-button',
    variant === 'text' ? 'plain-button-text' : '',
    color === 'warning' ? 'plain-button-warning' : '',
    fullWidth ? 'plain-button-full' : '',
    className ?? '',
  ];
  return (
    <>
      <StyleRules name="button" rules={rules} />
      <button
        type={type}
        className={classes.filter(Boolean).join(' ')}
        disabled={disabled}
        onClick={onClick}
      >
        {children}
      </button>
    </>
  );
}
