import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DragDrop } from "./bridge-contract";
import { openInitialFile, subscribeToDrops, subscribeToOpenFile } from "./incoming";
import { settle } from "./testing/skeleton";
import { openDocument } from "./viewer";
import { reportShown } from "./view-life";

// A fake host made of plain functions: a vi.fn would track (and so handle) the rejected
// promises these tests hand out, hiding a missing catch.
const host = vi.hoisted(() => ({
  asked: [] as string[],
  initialFile: (): Promise<unknown> => Promise.resolve(null),
  subscribe: (): Promise<() => void> => Promise.resolve(() => {}),
  handlers: new Map<string, (payload: never) => void>(),
}));

vi.mock("./viewer", () => ({ openDocument: vi.fn() }));
vi.mock("./view-life", () => ({ reportShown: vi.fn() }));
vi.mock("./bridge", () => ({
  invoke: (command: string) => {
    host.asked.push(command);
    return host.initialFile();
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

  // The host shows the window on this report; it must come whatever the answer, and only
  // once the start-up document has been opened (or has failed to).
  it("reports what the page shows once the start-up open has ended", async () => {
    let finishOpen = () => {};
    vi.mocked(openDocument).mockImplementationOnce(
      () => new Promise<boolean>((done) => (finishOpen = () => done(true))),
    );
    host.initialFile = () => Promise.resolve("/start/doc.md");
    openInitialFile();
    await settle();
    expect(reportShown).not.toHaveBeenCalled();
    finishOpen();
    await settle();
    expect(reportShown).toHaveBeenCalledOnce();

    for (const answer of [() => Promise.resolve(null), () => Promise.reject("bridge down")]) {
      vi.mocked(reportShown).mockClear();
      host.initialFile = answer;
      openInitialFile();
      await settle();
      expect(reportShown).toHaveBeenCalledWith("");
    }
  });
});
