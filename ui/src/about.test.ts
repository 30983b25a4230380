import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { byId, loadPageMarkup, stubModalDialogs } from "./about-fixture";

vi.mock("./bridge-contract", () => ({ appVersion: vi.fn(), openUrl: vi.fn() }));

const NOTES = `# Changelog

Intro mentioning ## [0.9.0] - 2020-01-01 mid-line.

## [Unreleased]

## [1.0.0-rc1] - 2026-01-05

## [1.0.0] - see 2026-02-03, first built 2026-01-30

## [0.5.0]

## [0.4.0] - 2026-1-7 (typo) then 2025-12-31

## [0.4.0] - 2024-04-04
`;

/** Loads the page fresh with a host that answers (or fails) the version query. */
async function loadAbout(answer: () => Promise<unknown>) {
  vi.resetModules();
  const bridge = await import("./bridge-contract");
  vi.mocked(bridge.appVersion).mockReset().mockImplementation(answer as () => Promise<string>);
  loadPageMarkup();
  const about = await import("./about");
  about.wireAbout();
  return { about, appVersion: vi.mocked(bridge.appVersion) };
}

async function openDialog(): Promise<HTMLDialogElement> {
  const dialog = byId<HTMLDialogElement>("about-dialog");
  byId("about").click();
  await vi.waitFor(() => expect(dialog.open).toBe(true));
  return dialog;
}

beforeEach(stubModalDialogs);
afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("release-date lookup", () => {
  it.each([
    ["0.3.0", "2026-12-13"],
    ["0.2.1", "2026-12-12"],
    ["0.2.0", "2026-12-12"],
    ["0.1.0", "2026-12-11"],
    ["0.2", null],
    ["0.3", null],
    ["Unreleased", null],
    ["9.9.9", null],
  ])("the embedded notes date %s as %s", async (version, date) => {
    const { releaseDateOf } = await import("./release-notes");
    expect(releaseDateOf(version)).toBe(date);
  });

  it.each([
    ["1.0.0", "2026-02-03"], // the first date on the line, not the last
    ["1.0.0-rc1", "2026-01-05"],
    ["1.0", null], // "1.0" must be followed by "]" at once
    ["0.5.0", null], // a heading without a date
    ["0.4.0", "2025-12-31"], // first matching line only; malformed runs are skipped
    ["0.9.0", null], // only lines that begin with the heading count
    ["", null],
  ])("in other notes, %j is dated %s", async (version, date) => {
    const { releaseDateOf } = await import("./release-notes");
    expect(releaseDateOf(version, NOTES)).toBe(date);
  });
});

describe("About dialog", () => {
  it.each([
    ["0.3.0", "Version 0.3.0 · released 2026-12-13"],
    ["0.2.1", "Version 0.2.1 · released 2026-12-12"],
    ["0.2", "Version 0.2"],
    ["7.0.0", "Version 7.0.0"],
  ])("shows the version line for %s", async (version, line) => {
    await loadAbout(async () => version);
    await openDialog();
    expect(byId("about-version").textContent).toBe(line);
  });

  it.each([
    ["a failed query", () => Promise.reject("no host")],
    ["an empty answer", () => Promise.resolve("")],
    ["an answer that is not text", () => Promise.resolve(null)],
  ])("opens with Version unknown after %s", async (_name, answer) => {
    await loadAbout(answer);
    await openDialog();
    expect(byId("about-version").textContent).toBe("Version unknown");
  });

  it("asks the host once at load and sets the icon, whatever happens later", async () => {
    const { appVersion } = await loadAbout(async () => "0.3.0");
    expect(appVersion).toHaveBeenCalledTimes(1);
    expect(byId<HTMLImageElement>("about-icon").getAttribute("src")).toMatch(/icon\.png$|^data:image\/png/);
    const dialog = await openDialog();
    dialog.close();
    await openDialog();
    expect(appVersion).toHaveBeenCalledTimes(1);
  });

  it("waits for the version before it opens", async () => {
    let answer: (version: string) => void = () => {};
    await loadAbout(() => new Promise((resolve) => (answer = resolve)));
    byId("about").click();
    await Promise.resolve();
    expect(byId<HTMLDialogElement>("about-dialog").open).toBe(false);
    answer("0.3.0");
    await openDialog();
    expect(byId("about-version").textContent).toBe("Version 0.3.0 · released 2026-12-13");
  });

  it("gives the Close button the focus", async () => {
    await loadAbout(async () => "0.3.0");
    await openDialog();
    expect(document.activeElement).toBe(byId("about-close"));
  });

  it("clears an earlier update status, the Download link included", async () => {
    await loadAbout(async () => "0.3.0");
    const status = byId("update-status");
    status.replaceChildren("Version 0.4.0 is available. ", document.createElement("a"));
    await openDialog();
    expect(status.textContent).toBe("");
    expect(status.childElementCount).toBe(0);
  });

  it.each([
    [null, true],
    ["on", true],
    ["off", false],
    ["OFF", true],
    ["no", true],
  ])("ticks the auto-check box for the stored value %j: %s", async (stored, ticked) => {
    if (stored !== null) localStorage.setItem("updates.auto", stored);
    await loadAbout(async () => "0.3.0");
    byId<HTMLInputElement>("auto-updates").checked = !ticked;
    await openDialog();
    expect(byId<HTMLInputElement>("auto-updates").checked).toBe(ticked);
  });

  it("ticks the box when storage cannot be read", async () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    await loadAbout(async () => "0.3.0");
    byId<HTMLInputElement>("auto-updates").checked = false;
    await openDialog();
    expect(byId<HTMLInputElement>("auto-updates").checked).toBe(true);
  });

  it.each([
    ["the Close button", "#about-close", false],
    ["the backdrop (the dialog element itself)", "#about-dialog", false],
    ["the version line", "#about-version", true],
    ["the update row", ".about-updates", true],
    ["the checkbox", "#auto-updates", true],
  ])("a click on %s leaves the dialog open: %s", async (_name, selector, staysOpen) => {
    await loadAbout(async () => "0.3.0");
    const dialog = await openDialog();
    document.querySelector<HTMLElement>(selector)?.click();
    expect(dialog.open).toBe(staysOpen);
  });
});
