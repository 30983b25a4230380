// The viewer with the real renderer: links as the renderer writes them must work when clicked.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { attachLinkHandler } from "./links";
import { currentPath } from "./state";
import { loadSkeleton, settle } from "./testing/skeleton";
import { openDocument } from "./viewer";

vi.mock("./bridge", () => ({
  invoke: vi.fn(),
  localFileUrl: (path: string) => `asset://localhost${path}`,
}));
vi.mock("./bridge-contract", async (original) => ({
  ...(await original<typeof import("./bridge-contract")>()),
  setTitle: () => Promise.resolve(null),
}));

vi.mock("./view-life", () => ({ reportShown: vi.fn() }));

const files: Record<string, string> = {
  "/data/notes/a.md": [
    "# Café",
    "",
    "[Go](#café) and a note[^1], [next](b.MD), [site](https://example.com/x.md), [pic](pic.png).",
    "",
    "[^1]: The note.",
  ].join("\n"),
  "/data/notes/b.MD": "# Second",
};

const scrolledTo = vi.fn();
const link = (text: string) =>
  [...document.querySelectorAll<HTMLAnchorElement>("#content a[href]")].find((a) => a.textContent === text)!;

beforeEach(async () => {
  vi.clearAllMocks();
  loadSkeleton();
  Element.prototype.scrollIntoView = function (this: Element) {
    scrolledTo(this.id);
  };
  vi.mocked(invoke).mockImplementation(async (command, args) => {
    const text = files[String(args?.path)];
    if (command !== "read_markdown" || text === undefined) throw "No such file or directory (os error 2)";
    return text;
  });
  attachLinkHandler(document.getElementById("content")!);
  await openDocument("/data/notes/a.md");
});

describe("a rendered document's links", () => {
  it.each([
    ["Go", "café"],
    ["[1]", "fn1"],
  ])("%j scrolls to #%s", (text, id) => {
    expect(document.getElementById(id)).not.toBeNull();
    link(text).click();
    expect(scrolledTo.mock.calls).toEqual([[id]]);
  });

  it("a footnote's back-reference scrolls back to its reference", () => {
    const back = document.querySelector<HTMLAnchorElement>("#content a.footnote-backref")!;
    back.click();
    expect(scrolledTo).toHaveBeenCalledOnce();
    expect(scrolledTo.mock.calls[0][0]).toBe(back.getAttribute("href")!.slice(1));
  });

  it("a relative Markdown link opens in place", async () => {
    link("next").click();
    await settle();
    expect(currentPath).toBe("/data/notes/b.MD");
    expect(document.querySelector("#content h1")!.textContent).toBe("Second");
  });

  it.each(["site", "pic"])("%j does nothing", async (text) => {
    link(text).click();
    await settle();
    expect(invoke).toHaveBeenCalledOnce();
    expect(currentPath).toBe("/data/notes/a.md");
    expect(scrolledTo).not.toHaveBeenCalled();
  });
});
