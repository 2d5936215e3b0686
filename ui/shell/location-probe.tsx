// Test support: shows the router's current path so tests can see where a screen navigated.
import { useLocation } from 'react-router-dom';

export const LOCATION_PROBE_ID = 'location-probe';

export function LocationProbe() {
  return <output data-testid={LOCATION_PROBE_ID}>{useLocation().pathname}</output>;
}
