// The text of a failure as the operator reads it: an error's message, or whatever was thrown.

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
