import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "./testing/skeleton";

// The real page starts against a fake host: only the transport (a POST per command) is
// replaced, so every module the page wires is the real one.
const ASKED: string[] = [];
let files: Record<string, string> = {};
let initialFile: string | null = null;
let dialogAnswer: string | null = null;

function answer(value: unknown, status = 200): Response {
  return new Response(value === undefined ? "" : JSON.stringify(value), {
    status,
    headers: { "content-type": "application/json" },
  });
}

async function fakeHost(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const command = String(input).replace("orvelle://localhost/__ipc/", "");
  const args = typeof init?.body === "string" ? JSON.parse(init.body) : {};
  ASKED.push(command);
  switch (command) {
    case "initial_file":
      return answer(initialFile);
    case "read_markdown":
      return args.path in files ? answer(files[args.path]) : answer("No such file or directory (os error 2)", 500);
    case "dialog_open":
      return answer(dialogAnswer);
    case "app_version":
      return answer("0.3.0");
    default:
      return answer(null);
  }
}

const $ = (id: string) => document.getElementById(id)!;
// The first open loads the whole renderer; a busy machine may take seconds over it.
const eventually = (check: () => void) => vi.waitFor(check, { timeout: 30_000, interval: 20 });
const shown = () => ({
  filename: $("filename").textContent,
  heading: $("content").hidden ? null : $("content").querySelector("h1")?.textContent,
  notice: $("empty").hidden ? null : $("empty").textContent,
});

// Each test starts a fresh page on the same window: the listeners an earlier start put on the
// window are taken off again, so that one key press reaches one page.
const windowListeners: Array<Parameters<typeof window.removeEventListener>> = [];

async function startPage(): Promise<void> {
  const add = window.addEventListener.bind(window);
  vi.spyOn(window, "addEventListener").mockImplementation((...args: Parameters<typeof add>) => {
    windowListeners.push(args);
    add(...args);
  });
  await import("./main");
}

beforeEach(() => {
  vi.resetModules();
  vi.useFakeTimers({ toFake: ["setTimeout", "setInterval"] });
  vi.stubGlobal("fetch", vi.fn(fakeHost));
  ASKED.length = 0;
  files = { "/docs/a.md": "# Alpha\n", "/docs/b.md": "# Beta\n", "/docs/c.md": "# Gamma\n" };
  initialFile = null;
  dialogAnswer = null;
  loadSkeleton();
});
afterEach(() => {
  for (const listener of windowListeners.splice(0)) window.removeEventListener(...listener);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

// The first start-up of the file transforms the page's whole module graph (the renderer and its
// libraries): seconds on a loaded machine. The budget stops a hang, not a slow machine.
const FIRST_IMPORT_BUDGET_MS = 60_000;

describe("page start-up", () => {
  it("marks itself ready and shows the document the host kept for start-up", async () => {
    initialFile = "/docs/a.md";
    await startPage();
    expect(document.documentElement.dataset.ready).toBe("true");
    await eventually(() => expect(shown()).toEqual({ filename: "a.md", heading: "Alpha", notice: null }));
  }, FIRST_IMPORT_BUDGET_MS);

  it("stays on the empty page when the host kept nothing", async () => {
    await startPage();
    await eventually(() => expect(ASKED).toContain("initial_file"));
    await vi.advanceTimersByTimeAsync(10);
    expect(shown()).toEqual({ filename: "", heading: null, notice: "Open or drop a Markdown file" });
  });

  // The host shows its window on this report, and reloads a lost page with "?restarted".
  it("reports what it shows to the host, and a restarted page says it was restarted", async () => {
    initialFile = "/docs/b.md";
    history.replaceState(null, "", "?restarted");
    try {
      await startPage();
      await eventually(() => expect(ASKED).toContain("document_shown"));
      await eventually(() => expect($("toast").hidden ? null : $("toast").textContent).toBe("The view was restarted"));
    } finally {
      history.replaceState(null, "", location.pathname);
    }
  });

  it("opens what arrives later: the host's open-file event, a drop, the Open button, Ctrl+O", async () => {
    await startPage();
    window.__orvelleDispatch!("open-file", "/docs/b.md");
    await eventually(() => expect(shown().heading).toBe("Beta"));

    window.__orvelleDispatch!("drag-drop", { type: "drop", paths: ["/docs/c.md", "/docs/a.md"] });
    await eventually(() => expect(shown().heading).toBe("Gamma"));

    dialogAnswer = "/docs/a.md";
    $("open").click();
    await eventually(() => expect(shown().heading).toBe("Alpha"));

    dialogAnswer = "/docs/b.md";
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "o", ctrlKey: true, bubbles: true, cancelable: true }));
    await eventually(() => expect(shown().heading).toBe("Beta"));
    expect(ASKED.filter((command) => command === "dialog_open")).toHaveLength(2);
  });

  it("still opens documents when a part of the page is missing", async () => {
    // Without the theme button its wiring step throws; the steps after it must still run.
    $("theme").remove();
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    initialFile = "/docs/a.md";
    await startPage();
    expect(consoleError).toHaveBeenCalled();
    expect(document.documentElement.dataset.ready).toBe("true");
    await eventually(() => expect(shown().heading).toBe("Alpha"));
    dialogAnswer = "/docs/b.md";
    $("open").click();
    await eventually(() => expect(shown().heading).toBe("Beta"));
  });
});
