/**
 * Local storage through a wrapper that swallows failures: a read that fails yields null, as for
 * an absent key; a write that fails is dropped. Storage can be disabled or full; neither is worth
 * bothering the reader with.
 */
export function readSetting(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeSetting(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // dropped: settings are a convenience
  }
}
