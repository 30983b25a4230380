import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton, settle } from "./testing/skeleton";

// Every step records itself; the bridge's subscriptions never complete, so asking
// initial_file must not wait for them.
const log = vi.hoisted(() => [] as string[]);
const answer = vi.hoisted(() => ({ initialFile: (_path: string | null) => {} }));
const step = (name: string) => vi.fn(() => void log.push(name));

vi.mock("./render", () => ({ initRenderer: step("renderer"), renderDocument: vi.fn() }));
vi.mock("./save", () => ({ wireSaveMenu: step("save menu"), setSaveMenuOpen: vi.fn() }));
vi.mock("./about", () => ({ wireAbout: step("about") }));
vi.mock("./session", () => ({ wireSession: step("session") }));
vi.mock("./updates", () => ({ wireUpdates: step("updates") }));
vi.mock("./theme", () => ({ wireTheme: step("theme") }));
vi.mock("./links", () => ({
  attachLinkHandler: vi.fn((element: Element) => void log.push(`links on #${element.id}`)),
}));
vi.mock("./keys", () => ({
  attachGlobalKeys: vi.fn((target: unknown) => void log.push(target === window ? "keys on window" : "keys elsewhere")),
}));
vi.mock("./viewer", () => ({
  openDocument: vi.fn((path: string) => void log.push(`open ${path}`)),
  openWithDialog: vi.fn(() => void log.push("dialog")),
}));
vi.mock("./bridge", () => ({
  onDragDrop: vi.fn(() => {
    log.push("subscribe drop");
    return new Promise(() => {});
  }),
  listen: vi.fn((name: string) => {
    log.push(`subscribe ${name}`);
    return new Promise(() => {});
  }),
  invoke: vi.fn((command: string) => {
    log.push(`ask ${command}`);
    return new Promise((resolve) => (answer.initialFile = resolve));
  }),
}));

async function startPage(): Promise<void> {
  await import("./main");
}

beforeEach(() => {
  vi.resetModules();
  log.length = 0;
  loadSkeleton();
});

describe("page start-up", () => {
  it("runs every step in order, without waiting, then marks the page ready", async () => {
    await startPage();
    expect(log).toEqual([
      "renderer",
      "save menu",
      "about",
      "updates",
      "links on #content",
      "theme",
      "keys on window",
      "session",
      "subscribe drop",
      "subscribe open-file",
      "ask initial_file",
    ]);
    expect(document.documentElement.dataset.ready).toBe("true");
    answer.initialFile("/start/doc.md");
    await settle();
    expect(log.at(-1)).toBe("open /start/doc.md");
  });

  it("wires the Open button to the dialog", async () => {
    await startPage();
    log.length = 0;
    document.getElementById("open")!.click();
    expect(log).toEqual(["dialog"]);
  });

  it("goes on after a step that throws", async () => {
    const about = await import("./about");
    vi.mocked(about.wireAbout).mockImplementationOnce(() => {
      throw new Error("no dialog support");
    });
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await startPage();
    expect(log).toContain("ask initial_file");
    expect(log).not.toContain("about");
    expect(consoleError).toHaveBeenCalledOnce();
    expect(document.documentElement.dataset.ready).toBe("true");
    consoleError.mockRestore();
  });
});
