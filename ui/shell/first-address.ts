// Where the interface starts. Nobody is signed in when the page starts (the session store
// starts empty), so the start-up screen would only draw its spinner and then send the operator
// on to sign-in: the sign-in address is taken before the first render instead, and the sign-in
// screen is the first one drawn. Any other address is left as it is.
import { routes } from '@/lib/routes';

export function takeFirstAddress(
  location: Pick<Location, 'pathname'> = window.location,
  history: Pick<History, 'replaceState'> = window.history,
): void {
  if (location.pathname === routes.startup.pattern) {
    history.replaceState(null, '', routes.signin.link());
  }
}
