// Placeholder until the screen is built.
export function SigninScreen() {
  return null;
}
