import changelog from "../../CHANGELOG.md?raw";

const DATE = /[0-9]{4}-[0-9]{2}-[0-9]{2}/;

/**
 * The release date of `version` from the embedded release notes: the first "YYYY-MM-DD" on
 * the first line that starts with "## [<version>]". The "]" right after the version keeps
 * "0.2" from matching "0.2.1".
 */
export function releaseDateOf(version: string, notes: string = changelog): string | null {
  const heading = `## [${version}]`;
  const line = notes.split("\n").find((text) => text.startsWith(heading));
  return line?.match(DATE)?.[0] ?? null;
}
