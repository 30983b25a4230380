/**
 * Path helpers shared by the viewer, the renderer and the save flow. Paths are plain text:
 * "/" and "\" are both separators, and nothing is ever normalised beyond what is written here.
 */

const SEPARATORS = /[\\/]/;

function lastSeparatorIndex(path: string): number {
  return Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
}

/** True for "/x", "\x" and drive paths such as "C:\x" or "C:/x". */
export function isAbsolutePath(path: string): boolean {
  return /^[\\/]/.test(path) || /^[A-Za-z]:[\\/]/.test(path);
}

/** The path without its last separator and what follows; unchanged when it has no separator. */
export function directoryOf(path: string): string {
  const index = lastSeparatorIndex(path);
  return index < 0 ? path : path.slice(0, index);
}

/** The text after the last separator (empty when the path ends with one). */
export function fileNameOf(path: string): string {
  return path.slice(lastSeparatorIndex(path) + 1);
}

function percentDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * Resolves a reference written in the rendered document (possibly percent-encoded, possibly
 * with a query or fragment) against a directory.
 */
export function resolvePath(dir: string, ref: string): string {
  const decoded = percentDecode(ref);
  const cut = decoded.search(/[?#]/);
  const target = cut < 0 ? decoded : decoded.slice(0, cut);
  if (isAbsolutePath(target)) return target;

  const joiner = dir.includes("\\") ? "\\" : "/";
  const segments = dir.split(SEPARATORS);
  for (const piece of target.split(SEPARATORS)) {
    if (piece === "..") {
      segments.pop();
    } else if (piece !== "." && piece !== "") {
      segments.push(piece);
    }
  }
  return segments.join(joiner);
}
