// Reloading the window starts the interface afresh: the session state is empty again.

/** Reloads the page at its present address. */
export function reloadWindow(): void {
  window.location.reload();
}
