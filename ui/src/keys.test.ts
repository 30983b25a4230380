import { beforeEach, describe, expect, it, vi } from "vitest";
import { attachGlobalKeys } from "./keys";
import { setSaveMenuOpen } from "./save";
import { openWithDialog } from "./viewer";

vi.mock("./viewer", () => ({ openWithDialog: vi.fn() }));
vi.mock("./save", () => ({ setSaveMenuOpen: vi.fn() }));

attachGlobalKeys(window);

beforeEach(() => {
  vi.clearAllMocks();
  document.body.innerHTML = `<button id="save" disabled>Save as</button>`;
});

function press(init: KeyboardEventInit): boolean {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

describe("global keys", () => {
  it.each([
    // keys, Save as enabled, what happens (prevented when something happens)
    ["ctrl+o", { ctrlKey: true, key: "o" }, false, "dialog"],
    ["meta+o", { metaKey: true, key: "o" }, false, "dialog"],
    ["ctrl+O (caps lock)", { ctrlKey: true, key: "O" }, false, "dialog"],
    ["ctrl+shift+o", { ctrlKey: true, shiftKey: true, key: "O" }, false, "dialog"],
    ["ctrl+alt+o", { ctrlKey: true, altKey: true, key: "o" }, true, "dialog"],
    ["o alone", { key: "o" }, false, null],
    ["shift+o", { shiftKey: true, key: "O" }, false, null],
    ["alt+o", { altKey: true, key: "o" }, false, null],
    ["ctrl+shift+s with Save as enabled", { ctrlKey: true, shiftKey: true, key: "S" }, true, "menu"],
    ["meta+shift+s with Save as enabled", { metaKey: true, shiftKey: true, key: "s" }, true, "menu"],
    ["ctrl+shift+s with Save as disabled", { ctrlKey: true, shiftKey: true, key: "S" }, false, null],
    ["ctrl+s with Save as enabled", { ctrlKey: true, key: "s" }, true, null],
    ["shift+s with Save as enabled", { shiftKey: true, key: "S" }, true, null],
    ["ctrl+p", { ctrlKey: true, key: "p" }, true, null],
  ])("%s", (_name, init, saveEnabled, outcome) => {
    (document.getElementById("save") as HTMLButtonElement).disabled = !saveEnabled;
    expect(press(init)).toBe(outcome !== null);
    expect(openWithDialog).toHaveBeenCalledTimes(outcome === "dialog" ? 1 : 0);
    expect(vi.mocked(setSaveMenuOpen).mock.calls).toEqual(outcome === "menu" ? [[true]] : []);
  });
});
