import { readSetting, writeSetting } from "./storage";

// Both settings live in local storage; a storage that fails reads as absent (check on,
// nothing dismissed) and simply does not keep the choice.
const AUTO_KEY = "updates.auto";
const DISMISSED_KEY = "updates.dismissed";

/** Any stored value other than exactly "off" (or none at all) counts as on. */
export function isAutoCheckOn(): boolean {
  return readSetting(AUTO_KEY) !== "off";
}

export function setAutoCheck(on: boolean): void {
  writeSetting(AUTO_KEY, on ? "on" : "off");
}

export function dismissedVersion(): string | null {
  return readSetting(DISMISSED_KEY);
}

export function dismissVersion(version: string): void {
  writeSetting(DISMISSED_KEY, version);
}
