// What the X server and the window manager say about a window (xdotool, xwininfo, xprop).
import { execFileSync } from 'node:child_process';

// No X tool may hold a test for ever: `windowactivate --sync` waits until the window manager
// has acted, which on a loaded machine may never come for a window that is closing.
function run(program: string, args: string[]): string {
  return execFileSync(program, args, {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
    timeout: 15_000,
  });
}

function search(criteria: string[]): string[] {
  try {
    return run('xdotool', ['search', '--onlyvisible', ...criteria])
      .split('\n')
      .filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/** Ids of the visible windows whose title is exactly this. */
export function visibleWindows(title: string): string[] {
  return search(['--name', `^${title}$`]);
}

/** Ids of the visible windows of one process. */
export function visibleWindowsOf(pid: number): string[] {
  return search(['--pid', String(pid)]);
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function geometry(id: string): Geometry {
  const info = run('xwininfo', ['-id', id]);
  const field = (name: string) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)![1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
  };
}

export function property(id: string, name: string): string {
  return run('xprop', ['-id', id, name]).trim();
}

export function isMaximizedByWm(id: string): boolean {
  const state = property(id, '_NET_WM_STATE');
  return (
    state.includes('_NET_WM_STATE_MAXIMIZED_VERT') && state.includes('_NET_WM_STATE_MAXIMIZED_HORZ')
  );
}

export function screenSize(): { width: number; height: number } {
  const [width, height] = run('xdotool', ['getdisplaygeometry']).trim().split(/\s+/).map(Number);
  return { width, height };
}

/** Presses keys as the user would (XTEST), so the window manager sees them. */
export function pressKeys(id: string, ...keys: string[]): void {
  try {
    run('xdotool', ['windowactivate', '--sync', id]);
  } catch {
    // The window manager did not confirm in time; the keys go to the focused window all the same.
  }
  run('xdotool', ['key', ...keys]);
}
