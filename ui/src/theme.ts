import { readSetting, writeSetting } from "./storage";

/** The themes in the order the toolbar button cycles through them. */
export const THEMES = ["auto", "light", "dark"] as const;
export type ThemeName = (typeof THEMES)[number];

const THEME_KEY = "theme";

let currentTheme: ThemeName = "auto";

function isThemeName(value: string | null): value is ThemeName {
  return (THEMES as readonly (string | null)[]).includes(value);
}

/** The theme after `name` in the cycle auto -> light -> dark -> auto. */
export function nextTheme(name: ThemeName): ThemeName {
  return THEMES[(THEMES.indexOf(name) + 1) % THEMES.length];
}

/** The stored theme; anything unreadable, missing or unknown counts as "auto". */
export function storedTheme(): ThemeName {
  const stored = readSetting(THEME_KEY);
  return isThemeName(stored) ? stored : "auto";
}

/**
 * Makes `name` the page's theme. "auto" removes data-theme so the stylesheet follows the
 * system appearance by itself; the choice is remembered when storage allows.
 */
export function applyTheme(name: ThemeName): void {
  currentTheme = name;
  const root = document.documentElement;
  if (name === "auto") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", name);
  document.getElementById("theme")!.textContent = `Theme: ${name}`;
  writeSetting(THEME_KEY, name);
}

/** Applies the stored theme (writing it back, so unknown values become "auto") and wires the button. */
export function wireTheme(): void {
  applyTheme(storedTheme());
  document.getElementById("theme")!.addEventListener("click", () => {
    applyTheme(nextTheme(currentTheme));
  });
}
