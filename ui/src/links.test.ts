import { beforeEach, describe, expect, it, vi } from "vitest";
import { attachLinkHandler, linkAction } from "./links";
import { setCurrentPath } from "./state";
import { openDocument } from "./viewer";

vi.mock("./viewer", () => ({ openDocument: vi.fn() }));

const scrollIntoView = vi.fn();
let content: HTMLElement;

beforeEach(() => {
  vi.clearAllMocks();
  Element.prototype.scrollIntoView = scrollIntoView;
  document.body.innerHTML = `
    <main id="scroll"><article id="content" class="markdown-body">
      <h2 id="café">Café</h2>
      <p><a id="link" href="">link</a> <a name="no-href">plain anchor</a> <em id="text">text</em></p>
      <section class="footnotes"><ol><li id="fn1">note</li></ol></section>
    </article></main>`;
  content = document.getElementById("content")!;
  attachLinkHandler(content);
  setCurrentPath("/data/notes/a.md");
});

/** Clicks the given element; answers whether the click's default action was prevented. */
function click(target: Node): boolean {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

function clickLink(href: string): boolean {
  const link = document.getElementById("link")!;
  link.setAttribute("href", href);
  return click(link);
}

describe("clicking a link in a document at /data/notes/a.md", () => {
  it.each([
    // href, what happens
    ["b.MD", { open: "/data/notes/b.MD" }],
    ["../other/c.markdown#part", { open: "/data/other/c.markdown", fragment: true }],
    ["sub%20dir/d.md", { open: "/data/notes/sub dir/d.md" }],
    ["notes.TXT?raw=1", { open: "/data/notes/notes.TXT" }],
    ["/srv/docs/x.mkd", { open: "/srv/docs/x.mkd" }],
    ["deep/er.mdown", { open: "/data/notes/deep/er.mdown" }],
    ["pic.png", {}],
    ["README", {}],
    ["v1.2/notes", {}],
    ["https://example.com/x.md", {}],
    ["HTTP://example.com/x.md", {}],
    ["mailto:someone@example.com", {}],
    ["git+ssh://host/repo.md", {}],
    ["C:/x.md", {}],
    ["#caf%C3%A9", { scroll: "café" }],
    ["#fn1", { scroll: "fn1" }],
    ["#missing", {}],
    ["#%E0%A4%A", {}],
  ])("%j", (href, outcome: { open?: string; scroll?: string; fragment?: boolean }) => {
    expect(clickLink(href)).toBe(true);
    const how = { reason: "link", fragment: outcome.fragment ?? false };
    expect(vi.mocked(openDocument).mock.calls).toEqual(outcome.open ? [[outcome.open, how]] : []);
    const scrolled = scrollIntoView.mock.contexts.map((element) => (element as Element).id);
    expect(scrolled).toEqual(outcome.scroll ? [outcome.scroll] : []);
  });

  it("scrolls with the default alignment and no animation", () => {
    clickLink("#fn1");
    expect(scrollIntoView).toHaveBeenCalledWith({ block: "start", inline: "nearest", behavior: "instant" });
  });

  it("finds the link from a node inside it", () => {
    const link = document.getElementById("link")!;
    link.setAttribute("href", "b.md");
    link.innerHTML = "<strong>bold <code>text</code></strong>";
    expect(click(link.querySelector("code")!.firstChild!)).toBe(true);
    expect(openDocument).toHaveBeenCalledWith("/data/notes/b.md", { reason: "link", fragment: false });
  });

  it.each([
    ["plain text", "#text"],
    ["an anchor without href", "a[name]"],
  ])("leaves a click on %s alone", (_name, selector) => {
    expect(click(document.querySelector(selector)!)).toBe(false);
    expect(openDocument).not.toHaveBeenCalled();
    expect(scrollIntoView).not.toHaveBeenCalled();
  });
});

describe("linkAction", () => {
  it.each([
    ["/data/notes/a.md", "b.md", { kind: "open", path: "/data/notes/b.md" }],
    ["C:\\docs\\a.md", "img/c.md", { kind: "open", path: "C:\\docs\\img\\c.md" }],
    ["/a.md", "x.markdown", { kind: "open", path: "/x.markdown" }],
    [null, "b.md", { kind: "none" }],
    [null, "#top", { kind: "scroll", id: "top" }],
  ])("in %j, %j gives %j", (documentPath, href, action) => {
    expect(linkAction(href, documentPath)).toEqual(action);
  });
});
