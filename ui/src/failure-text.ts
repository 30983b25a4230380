/**
 * A failure as text for a notice: its own message when it has a non-empty one (an Error, or the
 * like from a library), else the value itself as text. The host's error texts arrive as plain
 * strings and pass unchanged; an Error without a message reads as its name.
 */
export function failureText(failure: unknown): string {
  const message = (failure as { message?: unknown } | null | undefined)?.message;
  return typeof message === "string" && message !== "" ? message : String(failure);
}
