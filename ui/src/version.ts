import { appVersion } from "./bridge-contract";

let pending: Promise<string> | null = null;

/**
 * The application version, asked of the host once per page; every caller shares that one
 * answer. A failed query (or the page running outside the host) yields the empty text.
 */
export function applicationVersion(): Promise<string> {
  pending ??= appVersion().then(
    (version) => (typeof version === "string" ? version : ""),
    () => "",
  );
  return pending;
}
