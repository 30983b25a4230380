import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DragDrop } from "./bridge-contract";
import { openInitialFile, subscribeToDrops, subscribeToOpenFile } from "./incoming";
import { settle } from "./testing/skeleton";
import { awaitDocument, openDocument } from "./viewer";
import { reportShown } from "./view-life";

// A fake host made of plain functions: a vi.fn would track (and so handle) the rejected
// promises these tests hand out, hiding a missing catch.
const host = vi.hoisted(() => ({
  asked: [] as string[],
  initialFile: (): Promise<unknown> => Promise.resolve(null),
  // Answers to the start-up document's read, by command.
  reads: {} as Record<string, () => Promise<unknown>>,
  subscribe: (): Promise<() => void> => Promise.resolve(() => {}),
  handlers: new Map<string, (payload: never) => void>(),
}));

vi.mock("./viewer", () => ({ openDocument: vi.fn(), awaitDocument: vi.fn() }));
vi.mock("./view-life", () => ({ reportShown: vi.fn() }));
vi.mock("./bridge", () => ({
  invoke: (command: string) => {
    host.asked.push(command);
    return host.reads[command]?.() ?? host.initialFile();
  },
  listen: (name: string, handler: (payload: never) => void) => {
    host.handlers.set(name, handler);
    return host.subscribe();
  },
}));

const opened = () => vi.mocked(openDocument).mock.calls.map(([path]) => path);
const deliver = (name: string, payload: unknown) => host.handlers.get(name)!(payload as never);
const unhandled = vi.fn();

beforeEach(() => {
  vi.clearAllMocks();
  host.asked = [];
  host.reads = {};
  host.handlers.clear();
  host.subscribe = () => Promise.resolve(() => {});
  process.on("unhandledRejection", unhandled);
});

afterEach(async () => {
  await settle();
  process.off("unhandledRejection", unhandled);
  expect(unhandled).not.toHaveBeenCalled();
});

describe("drop report", () => {
  it.each<[string, DragDrop, string[]]>([
    ["three paths open the first", { type: "drop", paths: ["/a/1.md", "/a/2.md", "/a/3.md"] }, ["/a/1.md"]],
    ["any extension is read", { type: "drop", paths: ["/a/photo.png"] }, ["/a/photo.png"]],
    ["no paths do nothing", { type: "drop", paths: [] }, []],
    ["other event types do nothing", { type: "enter", paths: ["/a/1.md"] }, []],
  ])("%s", (_name, drop, expected) => {
    subscribeToDrops();
    deliver("drag-drop", drop);
    expect(opened()).toEqual(expected);
  });
});

describe("open-file event", () => {
  it("opens each payload", () => {
    subscribeToOpenFile();
    for (const path of ["/x/one.md", "/x/one.md", "/y/two.md"]) deliver("open-file", path);
    expect(opened()).toEqual(["/x/one.md", "/x/one.md", "/y/two.md"]);
  });
});

describe("failed subscriptions", () => {
  it("are ignored", () => {
    host.subscribe = () => Promise.reject("refused");
    subscribeToDrops();
    subscribeToOpenFile();
    expect(opened()).toEqual([]);
  });
});

describe("initial_file", () => {
  it.each([
    ["a path opens", () => Promise.resolve("/start/doc.md"), ["/start/doc.md"]],
    ["null changes nothing", () => Promise.resolve(null), []],
    ["empty text changes nothing", () => Promise.resolve(""), []],
    ["a failed question is ignored", () => Promise.reject("bridge down"), []],
  ])("%s", async (_name, answer, expected) => {
    host.initialFile = answer;
    openInitialFile();
    await settle();
    expect(host.asked).toEqual(["initial_file"]);
    expect(opened()).toEqual(expected);
  });

  // The host shows the window on the first report. A start-up document is reported before it
  // is read, with the notice already hidden, so that the window comes up while it renders;
  // what the page shows is reported again once the open has ended, whatever the answer.
  it("reports a start-up document before its open ends, with the notice hidden first", async () => {
    let finishOpen = () => {};
    vi.mocked(openDocument).mockImplementationOnce(
      () => new Promise<boolean>((done) => (finishOpen = () => done(true))),
    );
    host.initialFile = () => Promise.resolve("/start/doc.md");
    openInitialFile();
    await settle();
    expect(vi.mocked(reportShown).mock.calls).toEqual([["/start/doc.md"]]);
    expect(vi.mocked(awaitDocument).mock.invocationCallOrder[0]).toBeLessThan(
      vi.mocked(reportShown).mock.invocationCallOrder[0],
    );
    expect(vi.mocked(reportShown).mock.invocationCallOrder[0]).toBeLessThan(
      vi.mocked(openDocument).mock.invocationCallOrder[0],
    );
    finishOpen();
    await settle();
    expect(reportShown).toHaveBeenCalledTimes(2);

    for (const answer of [() => Promise.resolve(null), () => Promise.resolve(""), () => Promise.reject("bridge down")]) {
      vi.clearAllMocks();
      host.initialFile = answer;
      openInitialFile();
      await settle();
      expect(vi.mocked(reportShown).mock.calls).toEqual([[""]]);
      expect(awaitDocument).not.toHaveBeenCalled();
    }
  });
});

describe("the start-up document's read", () => {
  it.each<[string, () => Promise<unknown>, object, string[]]>([
    [
      "rendered ahead by the host: its text and HTML, nothing read",
      () => Promise.resolve({ text: "# A", html: "<h1>A</h1>" }),
      { text: "# A", html: "<h1>A</h1>" },
      ["startup_rendering"],
    ],
    [
      "not rendered ahead: read like any document",
      () => Promise.resolve(null),
      { text: "# read" },
      ["startup_rendering", "read_markdown"],
    ],
    [
      "the question failed: read like any document",
      () => Promise.reject(new Error("bridge down")),
      { text: "# read" },
      ["startup_rendering", "read_markdown"],
    ],
  ])("%s", async (_name, rendering, expected, asked) => {
    host.initialFile = () => Promise.resolve("/start/doc.md");
    host.reads = { startup_rendering: rendering, read_markdown: () => Promise.resolve("# read") };
    let read: Promise<unknown> = Promise.resolve();
    vi.mocked(openDocument).mockImplementationOnce((path, _how, reader) => {
      read = reader!(path);
      return Promise.resolve(true);
    });
    openInitialFile();
    await settle();
    await expect(read).resolves.toEqual(expected);
    expect(host.asked).toEqual(["initial_file", ...asked]);
  });
});
