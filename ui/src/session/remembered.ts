/**
 * Reading positions remembered per document path across restarts, most recently read last;
 * the oldest are dropped beyond a bound, so the stored value stays small.
 */
import { readSetting, writeSetting } from "../storage";
import { isAnchor, type Anchor } from "./position";

export const POSITIONS_KEY = "reading.positions";
export const MAX_REMEMBERED = 300;

type Stored = Array<[string, Anchor]>;

function load(): Stored {
  try {
    const parsed: unknown = JSON.parse(readSetting(POSITIONS_KEY) ?? "[]");
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (entry): entry is [string, Anchor] =>
        Array.isArray(entry) && typeof entry[0] === "string" && isAnchor(entry[1]),
    );
  } catch {
    return []; // unreadable: start afresh
  }
}

export function rememberedPosition(path: string): Anchor | null {
  return load().find(([stored]) => stored === path)?.[1] ?? null;
}

export function rememberPosition(path: string, anchor: Anchor): void {
  const kept = load().filter(([stored]) => stored !== path);
  kept.push([path, anchor]);
  writeSetting(POSITIONS_KEY, JSON.stringify(kept.slice(-MAX_REMEMBERED)));
}
