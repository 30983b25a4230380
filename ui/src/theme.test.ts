import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyTheme, wireTheme } from "./theme";

const root = document.documentElement;
const button = () => document.getElementById("theme") as HTMLButtonElement;

function page(): { dataTheme: string | null; label: string; stored: string | null } {
  return {
    dataTheme: root.getAttribute("data-theme"),
    label: button().textContent ?? "",
    stored: localStorage.getItem("theme"),
  };
}

beforeEach(() => {
  document.body.innerHTML = '<button id="theme" type="button" title="Switch theme"></button>';
  root.removeAttribute("data-theme");
  localStorage.clear();
});

afterEach(() => vi.restoreAllMocks());

describe("theme at start-up", () => {
  it.each([
    [null, "auto"],
    ["", "auto"],
    ["sepia", "auto"],
    ["Dark", "auto"],
    ["auto", "auto"],
    ["light", "light"],
    ["dark", "dark"],
  ])("stored %j starts as %s and is written back", (stored, expected) => {
    if (stored !== null) localStorage.setItem("theme", stored);
    wireTheme();
    expect(page()).toEqual({
      dataTheme: expected === "auto" ? null : expected,
      label: `Theme: ${expected}`,
      stored: expected,
    });
  });

  it("an unreadable store starts as auto", () => {
    localStorage.setItem("theme", "dark");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    wireTheme();
    expect(root.hasAttribute("data-theme")).toBe(false);
    expect(button().textContent).toBe("Theme: auto");
  });
});

describe("theme button", () => {
  it("cycles auto -> light -> dark -> auto, remembering each step", () => {
    wireTheme();
    const seen = [1, 2, 3].map(() => {
      button().click();
      return page();
    });
    expect(seen).toEqual([
      { dataTheme: "light", label: "Theme: light", stored: "light" },
      { dataTheme: "dark", label: "Theme: dark", stored: "dark" },
      { dataTheme: null, label: "Theme: auto", stored: "auto" },
    ]);
  });

  it("continues from the stored theme", () => {
    localStorage.setItem("theme", "dark");
    wireTheme();
    button().click();
    expect(page().stored).toBe("auto");
  });

  it("still switches when storage cannot be written", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    applyTheme("dark");
    expect(page()).toEqual({ dataTheme: "dark", label: "Theme: dark", stored: null });
  });
});
