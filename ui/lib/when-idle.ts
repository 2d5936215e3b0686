// Work that can wait for a quiet moment: fetching code the page will need soon.

export type IdleScheduler = (task: () => void) => void;

/** Runs the task when the page has nothing else to do (soon after, where that cannot be told). */
export const whenIdle: IdleScheduler = (task) => {
  if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(() => task());
  else window.setTimeout(task, 200);
};
