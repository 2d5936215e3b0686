// Failures that leave the screen as it is (an empty list, a spinner that stays) are still
import { errorText } from '@/lib/error-text';
// recorded: one console line in development builds.

export function recordSilentFailure(what: string, error: unknown): void {
  if (!import.meta.env.DEV) return;
  console.warn(`Could not load ${what}: ${errorText(error)}`);
}
