// The main window's buttons as host requests. A refused request is ignored: the window simply
// stays as it was.
import { invoke, type AnswerOf, type ArgsOf } from '@/lib/bridge';

export const MAIN_WINDOW = 'main';

/** The size the window returns to when it leaves the maximized state, in logical pixels. */
export const RESTORED_SIZE = { width: 1024, height: 600 };

type WindowOperation =
  | 'plugin:window|maximize'
  | 'plugin:window|minimize'
  | 'plugin:window|is_maximized'
  | 'plugin:window|set_size'
  | 'plugin:window|center'
  | 'plugin:window|close';

/** A window request for the main window; undefined when the host refused it. */
function windowRequest<N extends WindowOperation>(
  operation: N,
  extra: Omit<ArgsOf<N>, 'label'>,
): Promise<AnswerOf<N> | undefined> {
  const args = { label: MAIN_WINDOW, ...extra } as ArgsOf<N>;
  return invoke<WindowOperation>(operation, args).then(
    (answer) => answer as AnswerOf<N>,
    () => undefined,
  );
}

export async function maximizeWindow(): Promise<void> {
  await windowRequest('plugin:window|maximize', {});
}

export async function minimizeWindow(): Promise<void> {
  await windowRequest('plugin:window|minimize', {});
}

export async function closeWindow(): Promise<void> {
  await windowRequest('plugin:window|close', {});
}

/**
 * Maximized: back to the restored size, centred (both requests sent at once, in that order).
 * Otherwise: maximized.
 */
export async function toggleMaximize(): Promise<void> {
  const maximized = await windowRequest('plugin:window|is_maximized', {});
  if (maximized === undefined) return;
  if (maximized) {
    const resized = windowRequest('plugin:window|set_size', { value: { Logical: RESTORED_SIZE } });
    const centred = windowRequest('plugin:window|center', {});
    await Promise.all([resized, centred]);
  } else {
    await maximizeWindow();
  }
}
