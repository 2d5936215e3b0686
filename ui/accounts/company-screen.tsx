// Placeholder until the screen is built.
export function CompanyScreen() {
  return null;
}
