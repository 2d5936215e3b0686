// Placeholder until the screen is built.
export function RecordListScreen() {
  return null;
}
