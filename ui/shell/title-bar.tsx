// The bar across the top of the frameless window: back (or the inert menu), the name, and the
// window buttons. Hidden while nobody is signed in.
import { useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { palette } from '@/components/palette';
import { Glyph, type GlyphName } from '@/components/plain/glyph';
import { EASE, StyleRules } from '@/components/plain/style-rules';
import { PlainText } from '@/components/plain/text';
import { useAppSelector } from '@/storage/session-hooks';
import { routes } from '@/lib/routes';
import {
  closeWindow,
  maximizeWindow,
  minimizeWindow,
  toggleMaximize,
} from '@/shell/window-controls';
import { isSignedIn, selectSessionUser } from '@/storage/session-slice';

export const APP_TITLE = 'TESSALY';

export const TITLE_BAR_LABELS = {
  menu: 'menu',
  back: 'back',
  minimize: 'minimize',
  maximize: 'maximize',
  close: 'close',
} as const;

/** A bar in the primary colour fixed across the top, a dense (48 px) row without side gutters. */
const rules = `
.title-bar { display: flex; flex-direction: column; width: 100%; box-sizing: border-box;
  flex-shrink: 0; position: fixed; z-index: 1100; top: 0; left: auto; right: 0;
  background-color: ${palette.primary}; color: ${palette.onPrimary}; box-shadow: ${palette.barShadow};
  transition: box-shadow 300ms ${EASE}; }
@media print { .title-bar { position: absolute; } }
.title-bar-row { position: relative; display: flex; align-items: center; min-height: 48px; }
.title-bar-row > .title-bar-name { flex-grow: 1; }
.title-bar-button { display: inline-flex; align-items: center; justify-content: center;
  position: relative; box-sizing: border-box; -webkit-tap-highlight-color: transparent;
  background-color: transparent; outline: 0; border: 0; margin: 0; cursor: pointer;
  user-select: none; vertical-align: middle; appearance: none; text-decoration: none;
  text-align: center; flex: 0 0 auto; font-size: 1.5rem; padding: 8px; border-radius: 50%;
  transition: background-color 150ms ${EASE}; color: inherit; }
.title-bar-button > .plain-glyph { font-size: 18px; }
@media print { .title-bar-button { print-color-adjust: exact; } }
`;

function BarButton({
  label,
  glyph,
  onClick,
}: {
  label: string;
  glyph: GlyphName;
  onClick?: () => void;
}) {
  return (
    <button type="button" className="title-bar-button" aria-label={label} onClick={onClick}>
      {' '}
      <Glyph name={glyph} />
    </button>
  );
}

export function TitleBar() {
  const user = useAppSelector(selectSessionUser);
  const navigate = useNavigate();
  const { pathname } = useLocation();

  useEffect(() => {
    void maximizeWindow();
  }, [user]);

  if (!isSignedIn(user)) return null;

  return (
    <header className="title-bar">
      <StyleRules name="title-bar" rules={rules} />
      <div className="title-bar-row">
        {pathname === routes.home.pattern ? (
          <BarButton label={TITLE_BAR_LABELS.menu} glyph="menu" />
        ) : (
          <BarButton label={TITLE_BAR_LABELS.back} glyph="back" onClick={() => navigate(-1)} />
        )}
        <PlainText as="h6" look="h6" className="title-bar-name">
          {APP_TITLE}
        </PlainText>
        <BarButton
          label={TITLE_BAR_LABELS.minimize}
          glyph="minus"
          onClick={() => void minimizeWindow()}
        />
        <BarButton
          label={TITLE_BAR_LABELS.maximize}
          glyph="square"
          onClick={() => void toggleMaximize()}
        />
        <BarButton
          label={TITLE_BAR_LABELS.close}
          glyph="cross"
          onClick={() => void closeWindow()}
        />
      </div>
    </header>
  );
}
