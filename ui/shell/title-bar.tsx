// The bar across the top of the frameless window: back (or the inert menu), the name, and the
// window buttons. Hidden while nobody is signed in.
import { useEffect, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import AppBar from '@mui/material/AppBar';
import IconButton from '@mui/material/IconButton';
import Toolbar from '@mui/material/Toolbar';
import Typography from '@mui/material/Typography';
import ArrowBackIcon from '@mui/icons-material/ArrowBack';
import CloseIcon from '@mui/icons-material/Close';
import CropSquareIcon from '@mui/icons-material/CropSquare';
import MenuIcon from '@mui/icons-material/Menu';
import RemoveIcon from '@mui/icons-material/Remove';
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

const glyph = { fontSize: 18 };

function BarButton({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick?: () => void;
  children: ReactNode;
}) {
  return (
    <IconButton
      color="inherit"
      aria-label={label}
      disableRipple
      disableFocusRipple
      onClick={onClick}
    >
      {' '}
      {children}
    </IconButton>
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
    <AppBar position="fixed" color="primary">
      <Toolbar variant="dense" disableGutters>
        {pathname === routes.home.pattern ? (
          <BarButton label={TITLE_BAR_LABELS.menu}>
            <MenuIcon sx={glyph} />
          </BarButton>
        ) : (
          <BarButton label={TITLE_BAR_LABELS.back} onClick={() => navigate(-1)}>
            <ArrowBackIcon sx={glyph} />
          </BarButton>
        )}
        <Typography variant="h6" sx={{ flexGrow: 1 }}>
          {APP_TITLE}
        </Typography>
        <BarButton label={TITLE_BAR_LABELS.minimize} onClick={() => void minimizeWindow()}>
          <RemoveIcon sx={glyph} />
        </BarButton>
        <BarButton label={TITLE_BAR_LABELS.maximize} onClick={() => void toggleMaximize()}>
          <CropSquareIcon sx={glyph} />
        </BarButton>
        <BarButton label={TITLE_BAR_LABELS.close} onClick={() => void closeWindow()}>
          <CloseIcon sx={glyph} />
        </BarButton>
      </Toolbar>
    </AppBar>
  );
}
