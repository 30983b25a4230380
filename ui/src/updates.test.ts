import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { byId, loadPageMarkup, stubModalDialogs } from "./about-fixture";

vi.mock("./bridge-contract", () => ({ appVersion: vi.fn(), openUrl: vi.fn() }));
vi.mock("./toast", () => ({ showToast: vi.fn() }));

const BASE = "https://orvelle.app";
const CONNECTION_FAILED = "Could not reach the Orvelle website. Check your internet connection.";

type Website = () => Promise<Response>;
const manifest = (fields: unknown): Website => async () => new Response(JSON.stringify(fields));
const status = (code: number): Website => async () => new Response("nope", { status: code });

let fetchMock: ReturnType<typeof vi.fn>;

/** A fresh page whose host reports `version` and whose website answers with `website`. */
async function loadPage(version: string | Error, website: Website) {
  vi.resetModules();
  const bridge = await import("./bridge-contract");
  vi.mocked(bridge.appVersion)
    .mockReset()
    .mockImplementation(async () => {
      if (version instanceof Error) throw version;
      return version;
    });
  vi.mocked(bridge.openUrl).mockReset().mockResolvedValue(null);
  const toast = await import("./toast");
  vi.mocked(toast.showToast).mockReset();
  fetchMock = vi.fn(website);
  vi.stubGlobal("fetch", fetchMock);
  loadPageMarkup();
  const updates = await import("./updates");
  (await import("./about")).wireAbout();
  updates.wireUpdates();
  return { updates, openUrl: vi.mocked(bridge.openUrl), showToast: vi.mocked(toast.showToast) };
}

const bar = () => byId("update-bar");
const barText = () => byId("update-text").textContent;
const statusText = () => byId("update-status").textContent;

function failStorage(): void {
  vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
    throw new DOMException("denied", "SecurityError");
  });
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new DOMException("denied", "SecurityError");
  });
}

beforeEach(() => {
  stubModalDialogs();
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("manual check", () => {
  it.each([
    ["the same version", manifest({ version: "0.3.0" }), "You have the latest version.", null],
    ["an older version", manifest({ version: "0.2.9" }), "You have the latest version.", null],
    ["a newer patch", manifest({ version: "0.3.1" }), "Version 0.3.1 is available. Download", "0.3.1"],
    ["0.10 after 0.3.0", manifest({ version: "0.10" }), "Version 0.10 is available. Download", "0.10"],
    ["status 404", status(404), CONNECTION_FAILED, null],
    ["status 500", status(500), CONNECTION_FAILED, null],
    ["a body that is not JSON", async () => new Response("<html>"), CONNECTION_FAILED, null],
    ["the version v0.4.0", manifest({ version: "v0.4.0" }), CONNECTION_FAILED, null],
    ["the version 0.4.0-beta", manifest({ version: "0.4.0-beta" }), CONNECTION_FAILED, null],
    ["the number 4", manifest({ version: 4 }), CONNECTION_FAILED, null],
    [
      "a network error",
      async () => {
        throw new TypeError("Load failed");
      },
      CONNECTION_FAILED,
      null,
    ],
  ] as const)("with %s shows %j", async (_name, website, text, offered) => {
    const { updates } = await loadPage("0.3.0", website);
    await updates.manualCheck();
    expect(statusText()).toBe(text);
    expect(byId<HTMLButtonElement>("check-updates").disabled).toBe(false);
    expect(bar().hidden).toBe(offered === null);
    if (offered !== null) expect(barText()).toBe(`Orvelle ${offered} is available.`);
  });

  it("disables the button and says Checking… while the request runs, then gives up at 8000 ms", async () => {
    await loadPage("0.3.0", () => new Promise<Response>(() => {}));
    byId("check-updates").click();
    await vi.waitFor(() => expect(statusText()).toBe("Checking\u2026"));
    expect(byId<HTMLButtonElement>("check-updates").disabled).toBe(true);
    await vi.advanceTimersByTimeAsync(8000);
    expect(statusText()).toBe(CONNECTION_FAILED);
    expect(byId<HTMLButtonElement>("check-updates").disabled).toBe(false);
  });

  it.each([
    ["a failed version query", new Error("no host")],
    ["an empty version", ""],
  ])("after %s answers Only works in the installed app. and asks nothing", async (_name, version) => {
    const { updates } = await loadPage(version, manifest({ version: "9.0" }));
    await updates.manualCheck();
    expect(statusText()).toBe("Only works in the installed app.");
    expect(byId<HTMLButtonElement>("check-updates").disabled).toBe(false);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("ignores both settings: runs with auto-check off and shows a dismissed version", async () => {
    localStorage.setItem("updates.auto", "off");
    localStorage.setItem("updates.dismissed", "0.4.0");
    const { updates } = await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    await updates.manualCheck();
    expect(statusText()).toBe("Version 0.4.0 is available. Download");
    expect(bar().hidden).toBe(false);
  });

  it("offers a Download link that opens the offer's address without navigating", async () => {
    const url = `${BASE}/download/linux`;
    const { updates, openUrl } = await loadPage("0.3.0", manifest({ version: "0.4.0", url }));
    await updates.manualCheck();
    const link = byId("update-status").querySelector("a");
    expect(link?.textContent).toBe("Download");
    const click = new MouseEvent("click", { bubbles: true, cancelable: true });
    link?.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    expect(openUrl).toHaveBeenCalledExactlyOnceWith(url);
  });

  it("writes its outcome even after the dialog was closed", async () => {
    await loadPage("0.3.0", manifest({ version: "0.3.0" }));
    byId("about").click();
    const dialog = byId<HTMLDialogElement>("about-dialog");
    await vi.waitFor(() => expect(dialog.open).toBe(true));
    byId("check-updates").click();
    byId("about-close").click();
    await vi.waitFor(() => expect(statusText()).toBe("You have the latest version."));
    expect(dialog.open).toBe(false);
  });
});

describe("start-up check", () => {
  it("asks the website once, 4000 ms after the page script ran", async () => {
    await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    await vi.advanceTimersByTimeAsync(3999);
    expect(fetchMock).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(bar().hidden).toBe(false));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(barText()).toBe("Orvelle 0.4.0 is available.");
  });

  it.each([
    ["the same version", {}, manifest({ version: "0.3.0" }), 1],
    ["the dismissed version", { "updates.dismissed": "0.4.0" }, manifest({ version: "0.4.0" }), 1],
    ["auto-check off", { "updates.auto": "off" }, manifest({ version: "0.4.0" }), 0],
    ["status 404", {}, status(404), 1],
    ["a bad version", {}, manifest({ version: "0.4.0-beta" }), 1],
    ["a body that is not JSON", {}, async () => new Response("{"), 1],
  ])("stays silent for %s", async (_name, stored, website, requests) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    const { showToast } = await loadPage("0.3.0", website);
    await vi.advanceTimersByTimeAsync(4000);
    await vi.runAllTimersAsync();
    expect(fetchMock).toHaveBeenCalledTimes(requests);
    expect(bar().hidden).toBe(true);
    expect(showToast).not.toHaveBeenCalled();
  });

  it.each([
    ["a failed version query", new Error("no host")],
    ["an empty version", ""],
  ])("makes no request after %s", async (_name, version) => {
    await loadPage(version, manifest({ version: "9.0" }));
    await vi.runAllTimersAsync();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    ["a dismissed older version", { "updates.dismissed": "0.4.0" }, "0.4.1"],
    ["auto-check on", { "updates.auto": "on" }, "0.4.0"],
    ["an odd auto value", { "updates.auto": "OFF" }, "0.4.0"],
  ])("announces a newer version despite %s", async (_name, stored, latest) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    await loadPage("0.3.0", manifest({ version: latest }));
    await vi.advanceTimersByTimeAsync(4000);
    await vi.waitFor(() => expect(barText()).toBe(`Orvelle ${latest} is available.`));
  });

  it("counts an untick made before the timer fires", async () => {
    await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    const box = byId<HTMLInputElement>("auto-updates");
    box.checked = false;
    box.dispatchEvent(new Event("change"));
    await vi.runAllTimersAsync();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("runs and announces with a storage that cannot be read or written", async () => {
    failStorage();
    await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    await vi.advanceTimersByTimeAsync(4000);
    await vi.waitFor(() => expect(bar().hidden).toBe(false));
    expect(() => byId("update-later").click()).not.toThrow();
    expect(bar().hidden).toBe(true);
  });
});

describe("update bar", () => {
  it.each([
    ["no notes", {}, "Orvelle 0.4.0 is available."],
    ["empty notes", { notes: "" }, "Orvelle 0.4.0 is available."],
    ["notes", { notes: "Faster start." }, "Orvelle 0.4.0 is available. Faster start."],
    ["400 characters of notes", { notes: "a".repeat(300) + "b".repeat(100) }, `Orvelle 0.4.0 is available. ${"a".repeat(300)}`],
  ])("announces an offer with %s", async (_name, fields, text) => {
    const { updates } = await loadPage("0.3.0", manifest({ version: "0.4.0", ...fields }));
    await updates.manualCheck();
    expect(barText()).toBe(text);
  });

  it("Not now dismisses the version, hides the bar and keeps the offer for Download", async () => {
    const url = `${BASE}/download/x`;
    const { updates, openUrl } = await loadPage("0.3.0", manifest({ version: "0.4.0", url }));
    localStorage.setItem("updates.dismissed", "0.3.5");
    await updates.manualCheck();
    byId("update-later").click();
    expect(bar().hidden).toBe(true);
    expect(localStorage.getItem("updates.dismissed")).toBe("0.4.0");
    byId("update-download").click();
    expect(openUrl).toHaveBeenCalledExactlyOnceWith(url);
  });

  it("buttons without an offer: Not now only hides, Download does nothing", async () => {
    const { openUrl } = await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    bar().hidden = false;
    byId("update-download").click();
    byId("update-later").click();
    expect(openUrl).not.toHaveBeenCalled();
    expect(bar().hidden).toBe(true);
    expect(localStorage.getItem("updates.dismissed")).toBeNull();
  });

  it("the last offer shown wins", async () => {
    let latest = "0.4.0";
    const { updates, openUrl } = await loadPage("0.3.0", async () =>
      new Response(JSON.stringify({ version: latest, url: `${BASE}/v/${latest}` })),
    );
    await updates.manualCheck();
    latest = "0.5.0";
    await updates.manualCheck();
    byId("update-download").click();
    expect(barText()).toBe("Orvelle 0.5.0 is available.");
    expect(openUrl).toHaveBeenCalledExactlyOnceWith(`${BASE}/v/0.5.0`);
  });

  it("Download keeps the bar shown", async () => {
    const { updates, openUrl } = await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    await updates.manualCheck();
    byId("update-download").click();
    expect(openUrl).toHaveBeenCalledExactlyOnceWith(`${BASE}/#download`);
    expect(bar().hidden).toBe(false);
  });

  it.each([
    ["an error text from the host", "no default browser", "no default browser"],
    ["an Error", new Error("launch failed"), "launch failed"],
    ["a value without a message", 42, "42"],
  ])("reports a browser that cannot be opened, given %s", async (_name, failure, message) => {
    const { updates, openUrl, showToast } = await loadPage("0.3.0", manifest({ version: "0.4.0" }));
    openUrl.mockRejectedValue(failure);
    await updates.manualCheck();
    await updates.openDownload(`${BASE}/#download`);
    expect(showToast).toHaveBeenCalledExactlyOnceWith(`Could not open the browser: ${message}`, true);
    expect(bar().hidden).toBe(false);
  });
});

describe("auto-check checkbox", () => {
  it("stores on and off, and the reopened dialog shows the choice", async () => {
    await loadPage("0.3.0", manifest({ version: "0.3.0" }));
    const box = byId<HTMLInputElement>("auto-updates");
    const dialog = byId<HTMLDialogElement>("about-dialog");
    for (const [ticked, stored] of [[false, "off"], [true, "on"], [false, "off"]] as const) {
      box.checked = ticked;
      box.dispatchEvent(new Event("change"));
      expect(localStorage.getItem("updates.auto")).toBe(stored);
      dialog.close();
      box.checked = !ticked;
      byId("about").click();
      await vi.waitFor(() => expect(dialog.open).toBe(true));
      expect(box.checked).toBe(ticked);
    }
  });

  it("drops the choice silently when storage fails, and the dialog keeps working", async () => {
    failStorage();
    const { showToast } = await loadPage("0.3.0", manifest({ version: "0.3.0" }));
    // A listener that throws does not throw out of dispatchEvent: it reaches the window instead.
    const uncaught: unknown[] = [];
    const onError = (event: ErrorEvent) => {
      uncaught.push(event.error);
      event.preventDefault();
    };
    window.addEventListener("error", onError);
    const box = byId<HTMLInputElement>("auto-updates");
    box.checked = false;
    box.dispatchEvent(new Event("change"));
    window.removeEventListener("error", onError);
    expect(uncaught).toEqual([]);
    expect(Storage.prototype.setItem).toHaveBeenCalledWith("updates.auto", "off");
    expect(box.checked).toBe(false);
    expect(showToast).not.toHaveBeenCalled();
    byId("check-updates").click();
    await vi.waitFor(() => expect(statusText()).toBe("You have the latest version."));
  });
});
