// Placeholder until the screen is built.
export function ConfigListScreen() {
  return null;
}
