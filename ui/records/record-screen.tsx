// Placeholder until the screen is built.
export function RecordScreen() {
  return null;
}
