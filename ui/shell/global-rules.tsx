// The global rules every screen relies on: the baseline reset (border-box sizing, antialiased
// text, bold at 700, the body in the body text style and colour on white) and thin grey
// scroll bars for every scrolling box.
import { palette } from '@/components/palette';
import { FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';

const baselineRules = `
html { -webkit-font-smoothing: antialiased; -moz-osx-font-smoothing: grayscale;
  box-sizing: border-box; -webkit-text-size-adjust: 100%; }
*, *::before, *::after { box-sizing: inherit; }
strong, b { font-weight: 700; }
body { margin: 0; color: ${palette.text}; font-family: ${FONT_FAMILY}; font-weight: 400;
  font-size: 1rem; line-height: 1.5; letter-spacing: 0.00938em;
  background-color: ${palette.surface}; }
body::backdrop { background-color: ${palette.surface}; }
@media print { body { background-color: ${palette.surface}; } }
`;

const scrollbarRules = `
::-webkit-scrollbar { width: 8px; }
::-webkit-scrollbar-track { background-color: ${palette.paper}; border-radius: 10px; }
::-webkit-scrollbar-thumb { background-color: ${palette.scrollThumb}; border-radius: 10px;
  border: 2px solid ${palette.paper}; }
::-webkit-scrollbar-thumb:hover { background-color: ${palette.scrollThumbHover}; }
* { scrollbar-width: thin; scrollbar-color: ${palette.scrollThumb} ${palette.paper}; }
`;

export function GlobalRules() {
  return (
    <>
      <StyleRules name="baseline" rules={baselineRules} />
      <StyleRules name="scrollbars" rules={scrollbarRules} />
    </>
  );
}
