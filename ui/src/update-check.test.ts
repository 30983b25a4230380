import { afterEach, describe, expect, it, vi } from "vitest";
import { checkForUpdate, compareVersions, DOWNLOAD_FALLBACK, MANIFEST_URL } from "./update-check";

const BASE = "https://orvelle.app";

function answerWith(body: string, status = 200) {
  const fetchMock = vi.fn(async (_url: string, _init?: RequestInit) => new Response(body, { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

const answerJson = (manifest: unknown) => answerWith(JSON.stringify(manifest));

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("compareVersions", () => {
  it.each([
    ["0.3", "0.3.0", 0],
    ["0.3.0", "0.3", 0],
    ["0.10.0", "0.9.9", 1],
    ["0.9.9", "0.10.0", -1],
    ["1.0.0-beta", "1.0.0", 0],
    ["1.0.0-2", "1.0.0", 1],
    ["1.0.0", "1.0.0-2", -1],
    ["v1.0", "0.9", -1], // "v1" does not start with a digit: it counts 0
    ["1.2rc3", "1.2", 0], // only the leading digits of a part count
    ["0.3.1", "0.3.0", 1],
    ["0.2.9", "0.3.0", -1],
    ["10", "9.99.99", 1],
    ["", "0", 0],
    ["1..2", "1.0.2", 0],
    ["007.1", "7.1", 0],
    ["18446744073709551617", "18446744073709551616", 1], // past 2^64: still exact
  ])("compareVersions(%j, %j) is %i", (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe("checkForUpdate reads the manifest", () => {
  const notes400 = "n".repeat(399) + "!";
  it.each([
    ["a newer version", { version: "0.3.1" }, { version: "0.3.1", date: "", notes: "", url: DOWNLOAD_FALLBACK }],
    ["0.10 is newer than 0.3.0", { version: "0.10" }, { version: "0.10" }],
    ["a bare major number", { version: "1" }, { version: "1" }],
    ["the same version", { version: "0.3.0" }, null],
    ["the same version written shorter", { version: "0.3" }, null],
    ["an older version", { version: "0.2.9" }, null],
    ["date and notes carried", { version: "0.4.0", date: "2027-01-02", notes: "Faster." }, { date: "2027-01-02", notes: "Faster." }],
    ["non-text date and notes", { version: "0.4.0", date: 20270102, notes: ["x"] }, { date: "", notes: "" }],
    ["notes cut to 300 units", { version: "0.4.0", notes: notes400 }, { notes: "n".repeat(300) }],
    ["notes cut inside the units, not characters", { version: "0.4.0", notes: "😀".repeat(200) }, { notes: "😀".repeat(150) }],
    ["a pair across the cut goes whole to the next side", { version: "0.4.0", notes: "n" + "😀".repeat(200) }, { notes: "n" + "😀".repeat(149) }],
    ["a lone high surrogate at the cut stays", { version: "0.4.0", notes: "n".repeat(299) + "\ud83dx" }, { notes: "n".repeat(299) + "\ud83d" }],
    ["url on the website", { version: "0.4.0", url: `${BASE}/download/mac` }, { url: `${BASE}/download/mac` }],
    ["bare base url", { version: "0.4.0", url: BASE }, { url: DOWNLOAD_FALLBACK }],
    ["url on a look-alike host", { version: "0.4.0", url: `${BASE}.evil.example/x` }, { url: DOWNLOAD_FALLBACK }],
    ["url on another host", { version: "0.4.0", url: "https://example.com/orvelle" }, { url: DOWNLOAD_FALLBACK }],
    ["url that is not text", { version: "0.4.0", url: 7 }, { url: DOWNLOAD_FALLBACK }],
    ["unknown fields ignored", { version: "0.4.0", channel: "beta" }, { version: "0.4.0" }],
  ])("%s", async (_name, manifest, expected) => {
    answerJson(manifest);
    const offer = await checkForUpdate("0.3.0");
    if (expected === null) expect(offer).toBeNull();
    else expect(offer).toMatchObject(expected);
  });

  it.each([
    ["v0.4.0"],
    ["0.4.0-beta"],
    ["0.4."],
    [".4"],
    ["0..4"],
    [" 0.4.0"],
    ["0.4.0\n"],
    ["０.４"], // full-width digits are not ASCII
    [""],
    [4],
    [null],
  ])("rejects the version %j as a bad manifest", async (version) => {
    answerJson({ version });
    await expect(checkForUpdate("0.3.0")).rejects.toThrow("bad latest.json");
  });

  it.each([["null"], ["[]"], ['"0.4.0"'], ["{}"]])("rejects the JSON body %s as a bad manifest", async (body) => {
    answerWith(body);
    await expect(checkForUpdate("0.3.0")).rejects.toThrow("bad latest.json");
  });
});

describe("checkForUpdate talks to the website", () => {
  it("sends one GET for the manifest that bypasses every cache", async () => {
    const fetchMock = answerJson({ version: "0.3.0" });
    await checkForUpdate("0.3.0");
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe(`${BASE}/latest.json`);
    expect(MANIFEST_URL).toBe(url);
    expect(init?.method ?? "GET").toBe("GET");
    expect(init?.cache).toBe("no-store");
    expect(init?.signal).toBeInstanceOf(AbortSignal);
  });

  it.each([
    [404, "HTTP 404"],
    [500, "HTTP 500"],
    [304, "HTTP 304"],
    [199, "HTTP 199"],
  ])("fails on status %i with %j", async (status, message) => {
    // 199 cannot be built as a Response; fake the fields the check reads.
    vi.stubGlobal("fetch", async () => ({ ok: status >= 200 && status < 300, status, text: async () => "{}" }));
    await expect(checkForUpdate("0.3.0")).rejects.toThrow(message);
  });

  it("fails on a body that is not JSON", async () => {
    answerWith("<html>not found</html>");
    await expect(checkForUpdate("0.3.0")).rejects.toThrow(SyntaxError);
  });

  it("passes a network error on", async () => {
    vi.stubGlobal("fetch", async () => {
      throw new TypeError("Load failed");
    });
    await expect(checkForUpdate("0.3.0")).rejects.toThrow("Load failed");
  });

  it.each([
    [
      "no answer at all",
      (signal: AbortSignal) =>
        new Promise<Response>((_, reject) => signal.addEventListener("abort", () => reject(signal.reason))),
    ],
    ["an answer that ignores the abort", () => new Promise<Response>(() => {})],
    ["a body that never ends", async () => new Response(new ReadableStream({ start() {} }))],
  ])("gives up after 8000 ms on %s", async (_name, respond) => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    vi.stubGlobal("fetch", (_url: string, init: RequestInit) => {
      signal = init.signal ?? undefined;
      return respond(init.signal as AbortSignal);
    });
    let settled = false;
    const outcome = checkForUpdate("0.3.0").finally(() => {
      settled = true;
    });
    outcome.catch(() => {});
    await vi.advanceTimersByTimeAsync(7999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(outcome).rejects.toThrow();
    expect(signal?.aborted).toBe(true);
  });

  it.each([
    ["an offer", () => answerJson({ version: "9.0" })],
    ["a failure", () => answerWith("", 503)],
  ])("leaves no timer behind after %s", async (_name, arrange) => {
    vi.useFakeTimers();
    arrange();
    await checkForUpdate("0.3.0").catch(() => {});
    expect(vi.getTimerCount()).toBe(0);
  });
});
