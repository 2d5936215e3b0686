// Placeholder until the screen is built.
export function DesignerScreen() {
  return null;
}
