import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton, settle } from "./testing/skeleton";

// The title call is a plain function, not a vi.fn: a mock's result tracking would mark a
// rejected promise as handled and hide a missing catch.
const workerLetGo = vi.hoisted(() => vi.fn());
const titles = vi.hoisted(() => ({ set: [] as string[], answer: () => Promise.resolve() }));
vi.mock("./bridge", () => ({ invoke: vi.fn() }));
vi.mock("./bridge-contract", async (original) => ({
  ...(await original<typeof import("./bridge-contract")>()),
  dialogOpen: vi.fn(),
  setTitle: (title: string) => {
    titles.set.push(title);
    return titles.answer();
  },
}));
vi.mock("./view-life", () => ({ reportShown: vi.fn() }));
// Stands in for the renderer: fills and shows the content at once as the real one does for a
// short document, and throws for a document whose text is "THROW".
vi.mock("./render", () => ({
  readyToRender: () => Promise.resolve(),
  loadMarkdownStage: () => Promise.resolve(),
  // A parse worker started while the dialog is up; the function it answers lets an unused one go.
  startWorkerAhead: vi.fn(() => workerLetGo),
  showRendering: vi.fn((text: string) => {
    if (text === "THROW") throw new Error("math went wrong");
    const content = document.getElementById("content")!;
    content.textContent = `rendered: ${text}`;
    content.hidden = false;
    document.getElementById("empty")!.hidden = true;
    return null;
  }),
}));

let viewer: typeof import("./viewer");
let state: typeof import("./state");
let bridge: ReturnType<typeof mockedBridge>;
let render: typeof import("./render");

function mockedBridge(transport: typeof import("./bridge"), contract: typeof import("./bridge-contract")) {
  return {
    invoke: vi.mocked(transport.invoke),
    dialogOpen: vi.mocked(contract.dialogOpen),
  };
}

/** Files the fake host can read: a text, or an error text for a failed read. */
function hostFiles(files: Record<string, { text: string } | { error: string }>): void {
  bridge.invoke.mockImplementation(async (command: string, args?: Record<string, unknown>) => {
    if (command !== "read_markdown") throw `unexpected command ${command}`;
    const file = files[String(args?.path)];
    if (!file) throw "No such file or directory (os error 2)";
    if ("error" in file) throw file.error;
    return file.text;
  });
}

const $ = (id: string) => document.getElementById(id)!;

function pageState() {
  return {
    notice: $("empty").hidden ? null : $("empty").textContent,
    content: $("content").hidden ? null : $("content").textContent,
    kept: $("content").textContent,
    filename: $("filename").textContent,
    tooltip: $("filename").title,
    titles: [...titles.set],
    saveEnabled: !($("save") as HTMLButtonElement).disabled,
    currentPath: state.currentPath,
  };
}

beforeEach(async () => {
  vi.resetModules();
  vi.clearAllMocks();
  loadSkeleton();
  viewer = await import("./viewer");
  state = await import("./state");
  render = await import("./render");
  bridge = mockedBridge(await import("./bridge"), await import("./bridge-contract"));
  titles.set = [];
  titles.answer = () => Promise.resolve();
  hostFiles({
    "/data/notes/Read Me.md": { text: "first" },
    "/data/notes/b.md": { text: "second" },
    "/data/notes/locked.md": { error: "Permission denied (os error 13)" },
    "/data/notes/broken.md": { text: "THROW" },
  });
});

describe("openDocument", () => {
  const noDocument = {
    filename: "",
    tooltip: "",
    titles: [],
    saveEnabled: false,
    currentPath: null,
  };
  const firstShown = {
    filename: "Read Me.md",
    tooltip: "/data/notes/Read Me.md",
    titles: ["Read Me.md — Orvelle"],
    saveEnabled: true,
    currentPath: "/data/notes/Read Me.md",
  };

  it.each([
    {
      name: "a readable file shows the document",
      opens: ["/data/notes/Read Me.md"],
      expected: { notice: null, content: "rendered: first", ...firstShown },
    },
    {
      name: "a second file replaces the first",
      opens: ["/data/notes/Read Me.md", "/data/notes/b.md"],
      expected: {
        notice: null,
        content: "rendered: second",
        filename: "b.md",
        tooltip: "/data/notes/b.md",
        titles: ["Read Me.md — Orvelle", "b.md — Orvelle"],
        saveEnabled: true,
        currentPath: "/data/notes/b.md",
      },
    },
    {
      name: "a failed read with nothing open keeps the page empty",
      opens: ["/data/notes/locked.md"],
      expected: {
        notice: "Could not open file: Permission denied (os error 13)",
        content: null,
        kept: "",
        ...noDocument,
      },
    },
    {
      name: "a failed read after a success hides the document but keeps it current",
      opens: ["/data/notes/Read Me.md", "/data/notes/missing.md"],
      expected: {
        notice: "Could not open file: No such file or directory (os error 2)",
        content: null,
        kept: "rendered: first",
        ...firstShown,
      },
    },
    {
      name: "a render failure reports the error's message and names the new path",
      opens: ["/data/notes/broken.md"],
      expected: {
        notice: "Could not open file: math went wrong",
        content: null,
        ...noDocument,
        currentPath: "/data/notes/broken.md",
      },
    },
    {
      name: "a render failure after a success keeps name, title and Save as",
      opens: ["/data/notes/Read Me.md", "/data/notes/broken.md"],
      expected: {
        notice: "Could not open file: math went wrong",
        content: null,
        ...firstShown,
        currentPath: "/data/notes/broken.md",
      },
    },
    {
      name: "a success after a failure clears the notice",
      opens: ["/data/notes/locked.md", "/data/notes/Read Me.md"],
      expected: { notice: null, content: "rendered: first", ...firstShown },
    },
  ])("$name", async ({ opens, expected }) => {
    for (const path of opens) await viewer.openDocument(path);
    expect(pageState()).toMatchObject(expected);
  });

  it("asks the host to read exactly the path given, whatever its extension", async () => {
    await viewer.openDocument("/tmp/picture.PNG");
    expect(bridge.invoke).toHaveBeenCalledWith("read_markdown", { path: "/tmp/picture.PNG" });
  });

  it("sets the current path before rendering", async () => {
    let pathWhileRendering: string | null = null;
    vi.mocked(render.showRendering).mockImplementationOnce(() => {
      pathWhileRendering = state.currentPath;
      return null;
    });
    await viewer.openDocument("/data/notes/b.md");
    expect(pathWhileRendering).toBe("/data/notes/b.md");
    expect(render.showRendering).toHaveBeenCalledWith("second", "/data/notes/b.md", { html: undefined });
  });

  it("shows the document even when setting the window title fails, leaving nothing unhandled", async () => {
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    titles.answer = () => Promise.reject("no window");
    await viewer.openDocument("/data/notes/Read Me.md");
    await settle();
    await settle();
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(pageState()).toMatchObject({ notice: null, ...firstShown });
  });

  it("shows the document whose read finishes last", async () => {
    const reads = new Map<string, (text: string) => void>();
    bridge.invoke.mockImplementation(
      (_command: string, args?: Record<string, unknown>) =>
        new Promise((resolve) => reads.set(String(args?.path), resolve)),
    );
    const first = viewer.openDocument("/a/first.md");
    const second = viewer.openDocument("/a/second.md");
    reads.get("/a/second.md")!("two");
    await second;
    reads.get("/a/first.md")!("one");
    await first;
    expect(pageState()).toMatchObject({
      content: "rendered: one",
      filename: "first.md",
      currentPath: "/a/first.md",
      titles: ["second.md — Orvelle", "first.md — Orvelle"],
    });
  });
});

describe("openWithDialog", () => {
  it("offers the Markdown filter first and All files second", async () => {
    bridge.dialogOpen.mockResolvedValue(null);
    await viewer.openWithDialog();
    expect(bridge.dialogOpen).toHaveBeenCalledWith(
      [
        { name: "Markdown", extensions: ["md", "markdown", "mdown", "mkd", "txt"] },
        { name: "All files", extensions: ["*"] },
      ],
      null,
    );
  });

  it("tells the host each document shown, and nothing for a failed open", async () => {
    const life = await import("./view-life");
    hostFiles({ "/data/notes/a.md": { text: "first" }, "/data/notes/bad.md": { error: "Permission denied (os error 13)" } });
    await viewer.openDocument("/data/notes/a.md");
    await viewer.openDocument("/data/notes/bad.md");
    expect(vi.mocked(life.reportShown).mock.calls).toEqual([["/data/notes/a.md"]]);
  });

  it("starts in the current document's folder once one is shown", async () => {
    hostFiles({ "/data/notes/a.md": { text: "first" } });
    await viewer.openDocument("/data/notes/a.md");
    bridge.dialogOpen.mockResolvedValue(null);
    await viewer.openWithDialog();
    expect(bridge.dialogOpen.mock.calls[0][1]).toBe("/data/notes");
  });

  it.each([
    ["a chosen path opens", () => Promise.resolve("/data/notes/b.md"), "rendered: second"],
    ["cancel changes nothing", () => Promise.resolve(null), null],
    ["an empty answer changes nothing", () => Promise.resolve(""), null],
    ["a failing dialog changes nothing", () => Promise.reject("portal unavailable"), null],
  ])("%s", async (_name, answer, content) => {
    bridge.dialogOpen.mockImplementation(answer);
    await viewer.openWithDialog();
    expect(pageState()).toMatchObject({
      content,
      notice: content === null ? "Open or drop a Markdown file" : null,
    });
    expect(bridge.invoke).toHaveBeenCalledTimes(content === null ? 0 : 1);
    // Whatever the answer, the worker started ahead is let go once the open is settled.
    expect(workerLetGo).toHaveBeenCalledTimes(1);
  });
});

describe("the name of an opened file", () => {
  it.each([
    // path, label text, window title
    ["/d/Read Me.md", "Read Me.md", "Read Me.md — Orvelle"],
    ["/d/photo\u202egnp.md", "photo\ufffdgnp.md", "\u2068photo\ufffdgnp.md\u2069 — Orvelle"],
    ["/d/two\nlines\t.md", "two\u240alines\u2409.md", "\u2068two\u240alines\u2409.md\u2069 — Orvelle"],
    ["/d/del\u007f\u0085.md", "del\u2421\ufffd.md", "\u2068del\u2421\ufffd.md\u2069 — Orvelle"],
    // A stray isolate of the name's own cannot close the title's isolate early.
    ["/d/x\u2069\u202ey.md", "x\ufffd\ufffdy.md", "\u2068x\ufffd\ufffdy.md\u2069 — Orvelle"],
    ["/d/\u05e9\u05dc\u05d5\u05dd.md", "\u05e9\u05dc\u05d5\u05dd.md", "\u2068\u05e9\u05dc\u05d5\u05dd.md\u2069 — Orvelle"],
    ["/d/caf\u00e9 \u6f22\u5b57.md", "caf\u00e9 \u6f22\u5b57.md", "caf\u00e9 \u6f22\u5b57.md — Orvelle"],
  ])("%j shows as %j, titled %j", async (path, label, title) => {
    hostFiles({ [path]: { text: "x" } });
    await viewer.openDocument(path);
    expect(pageState()).toMatchObject({ filename: label, titles: [title], currentPath: path });
    // Isolated on the page too, whatever its direction.
    expect($("filename").querySelector("bdi")?.textContent).toBe(label);
    expect($("filename").title).toBe("/d/" + label);
  });
});

describe("keyboard focus after an open", () => {
  const focusables: Array<[string, () => HTMLElement | null, boolean]> = [
    ["nothing (the body)", () => null, true],
    ["the Open button", () => $("open"), true],
    ["a link in the old document", () => $("content").appendChild(Object.assign(document.createElement("a"), { href: "#x" })), true],
    ["a Save-as menu item", () => ($("save-menu").hidden = false, $("save-menu").querySelector("button")), false],
    ["the theme button", () => $("theme"), false],
    ["a control in the About dialog", () => ($("about-dialog").setAttribute("open", ""), $("about-close")), false],
  ];

  it.each(focusables)("from %s, the document area takes it: %s", async (_name, focusBefore, taken) => {
    $("content").hidden = false;
    const before = focusBefore();
    before?.focus();
    expect(document.activeElement).toBe(before ?? document.body);
    await viewer.openDocument("/data/notes/b.md");
    expect(pageState().content).toBe("rendered: second");
    expect(document.activeElement).toBe(taken ? $("scroll") : before);
  });

  it("a failed open moves no focus", async () => {
    await viewer.openDocument("/data/notes/locked.md");
    expect(document.activeElement).toBe(document.body);
  });
});
