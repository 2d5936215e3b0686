// A text field as the theme draws one: full width, small, outlined with square corners, its
// label always shrunk into a gap of the outline, autocomplete off.
import { useId } from 'react';
import { palette } from '@/components/palette';
import { FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const labelMotion = ['color', 'transform', 'max-width']
  .map((property) => `${property} 200ms cubic-bezier(0, 0, 0.2, 1)`)
  .join(', ');

const rules = `
.plain-field { display: inline-flex; flex-direction: column; position: relative; min-width: 0;
  padding: 0; margin: 0; border: 0; vertical-align: top; width: 100%; }
.plain-field-label { color: ${palette.secondaryText}; font-family: ${FONT_FAMILY}; font-weight: 400;
  font-size: 1rem; line-height: 1.4375em; letter-spacing: 0.00938em; padding: 0; display: block;
  white-space: nowrap; overflow: hidden; text-overflow: ellipsis; position: absolute; left: 0;
  top: 0; transform-origin: left top; transition: ${labelMotion}; z-index: 1; user-select: none;
  pointer-events: auto; max-width: calc(133% - 32px); transform: translate(14px, -9px) scale(0.75); }
.plain-field:focus-within .plain-field-label { color: ${palette.primary}; }
.plain-field-box { font-family: ${FONT_FAMILY}; font-weight: 400; font-size: 1rem;
  line-height: 1.4375em; letter-spacing: 0.00938em; color: ${palette.text}; box-sizing: border-box;
  cursor: text; display: inline-flex; align-items: center; width: 100%; position: relative;
  border-radius: 4px; }
.plain-field-input { font: inherit; letter-spacing: inherit; color: currentColor; border: 0;
  box-sizing: content-box; background: none; height: 1.4375em; margin: 0;
  -webkit-tap-highlight-color: transparent; display: block; min-width: 0; width: 100%;
  padding: 8.5px 14px; }
.plain-field-input:focus { outline: 0; }
.plain-field-outline { text-align: left; position: absolute; inset: -5px 0 0; margin: 0;
  padding: 0 8px; pointer-events: none; border-radius: 0; border-style: solid; border-width: 1px;
  overflow: hidden; min-width: 0%; border-color: ${palette.fieldOutline}; }
.plain-field-box:hover .plain-field-outline { border-color: ${palette.fieldOutlineHover}; }
.plain-field-box:focus-within .plain-field-outline { border-color: ${palette.fieldOutlineFocus}; }
.plain-field-outline > legend { float: unset; width: auto; overflow: hidden; display: block;
  padding: 0; height: 11px; font-size: 0.75em; visibility: hidden; white-space: nowrap;
  max-width: 100%; }
.plain-field-outline > legend > span { padding-left: 5px; padding-right: 5px;
  display: inline-block; opacity: 0; visibility: visible; }
`;

export interface OutlinedFieldProps {
  label: string;
  value: string;
  onChange(value: string): void;
  type?: 'text' | 'number' | 'password';
}

export function OutlinedField({ label, value, onChange, type = 'text' }: OutlinedFieldProps) {
  const id = useId();
  return (
    <div className="plain-field">
      <StyleRules name="field" rules={rules} />
      <label className="plain-field-label" htmlFor={id} id={`${id}-label`}>
        {label}
      </label>
      <div className="plain-field-box">
        <input
          className="plain-field-input"
          id={id}
          type={type}
          value={value}
          autoComplete="off"
          aria-autocomplete="none"
          onChange={(event) => onChange(event.target.value)}
        />
        <fieldset className="plain-field-outline" aria-hidden="true">
          <legend>
            <span>{label}</span>
          </legend>
        </fieldset>
      </div>
    </div>
  );
}
