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

describe("links that are not HTML <a> elements, clicked and middle-clicked", () => {
  const gif = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
  // Each fixture holds one link to "b.md" and one to "page.html"; the marked elements are
  // what the user's pointer lands on.
  const kinds: Array<[string, (md: string, other: string) => string]> = [
    ["HTML <a>", (md, other) => `<a href="${md}"><b class="md">b</b></a><a href="${other}"><b class="other">o</b></a>`],
    [
      "image-map <area>",
      (md, other) =>
        `<map name="m"><area class="md" shape="rect" coords="0,0,9,9" href="${md}">` +
        `<area class="other" shape="default" href="${other}"></map><img usemap="#m" src="${gif}">`,
    ],
    [
      "SVG <a href> and <a xlink:href>",
      (md, other) =>
        `<svg><a href="${md}"><text class="md">b</text></a>` +
        `<a xlink:href="${other}"><rect class="other" width="9" height="9"/></a></svg>`,
    ],
    [
      "SVG <a xlink:href> to Markdown",
      (md, other) =>
        `<svg><a xlink:href="${md}"><text class="md">b</text></a><a href="${other}"><text class="other">o</text></a></svg>`,
    ],
    [
      "MathML href",
      (md, other) =>
        `<math><mrow href="${md}"><mi class="md">b</mi></mrow><mi href="${other}" class="other">o</mi></math>`,
    ],
  ];
  const presses: Array<[string, (target: Element) => boolean]> = [
    ["click", (target) => click(target)],
    [
      "middle-click",
      (target) => {
        const event = new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 1 });
        target.dispatchEvent(event);
        return event.defaultPrevented;
      },
    ],
  ];
  for (const [kind, markup] of kinds) {
    it.each(presses)(`${kind}: a %s opens a Markdown target in place and nothing else`, (_press, press) => {
      content.innerHTML = markup("b.md", "page.html");
      expect(press(content.querySelector(".md")!)).toBe(true);
      expect(vi.mocked(openDocument).mock.calls).toEqual([["/data/notes/b.md", { reason: "link", fragment: false }]]);
      expect(press(content.querySelector(".other")!)).toBe(true);
      expect(vi.mocked(openDocument).mock.calls).toHaveLength(1);
    });
  }

  it("leaves the context-menu button and a middle-click off any link alone", () => {
    content.innerHTML = `<a href="b.md" id="l">b</a><svg><text id="t">t</text></svg><math><mi id="m">x</mi></math>`;
    const right = new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 2 });
    document.getElementById("l")!.dispatchEvent(right);
    expect(right.defaultPrevented).toBe(false);
    for (const id of ["t", "m"]) {
      const middle = new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 1 });
      document.getElementById(id)!.dispatchEvent(middle);
      expect(middle.defaultPrevented).toBe(false);
    }
    expect(openDocument).not.toHaveBeenCalled();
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
