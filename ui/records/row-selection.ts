// The rows ticked in the record list, kept outside React's state so a tick redraws its own check
// box and the counts that read it, not every row of the grid.
export interface RowSelection {
  has(id: string): boolean;
  toggle(id: string): void;
  /** Ticks every id given when `on`, else clears them. */
  setAll(ids: readonly string[], on: boolean): void;
  subscribe(listener: () => void): () => void;
  /** Changes with every tick, for readers of the whole selection. */
  version(): number;
}

export function createRowSelection(): RowSelection {
  const ticked = new Set<string>();
  const listeners = new Set<() => void>();
  let version = 0;
  const changed = () => {
    version += 1;
    listeners.forEach((listener) => listener());
  };
  return {
    has: (id) => ticked.has(id),
    toggle(id) {
      if (!ticked.delete(id)) ticked.add(id);
      changed();
    },
    setAll(ids, on) {
      for (const id of ids) {
        if (on) ticked.add(id);
        else ticked.delete(id);
      }
      changed();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    version: () => version,
  };
}
