import { beforeEach, describe, expect, it } from "vitest";
import { renderDocument, renderFragment } from "./index";

const DOC = "/data/notes/a.md";

/** Renders into a detached container so that selectors see the rendered document only. */
function render(markdown: string): HTMLElement {
  const root = document.createElement("div");
  root.append(renderFragment(markdown, DOC));
  return root;
}

/**
 * What one selector must find. `count` defaults to "at least one"; `text` checks the first
 * match (for ":scope", the container's HTML); `attrs` checks every match (null = attribute absent); `texts` and `every` (attribute
 * name -> values) check all matches in order.
 */
interface Expect {
  sel: string;
  count?: number;
  text?: string | RegExp;
  attrs?: Record<string, string | null>;
  texts?: string[];
  every?: Record<string, (string | null)[]>;
}

const MATHML = "http://www.w3.org/1998/Math/MathML";
const TEX = 'annotation[encoding="application/x-tex"]';

const SHAPES: [name: string, markdown: string, expectations: Expect[]][] = [
  // byte-order mark
  ["a leading byte-order mark is dropped", "\uFEFF# Title\n\ntext", [
    { sel: "h1#title", text: "Title" }, { sel: "p", texts: ["text"] },
  ]],
  ["only one leading mark is dropped", "\uFEFF\uFEFF# Title", [
    { sel: "h1", count: 0 }, { sel: "p", text: "\uFEFF# Title" },
  ]],
  // math
  ["inline math", "$x^2$", [
    { sel: "p > span.katex > span.katex-mathml > math > semantics > " + TEX, text: "x^2" },
    { sel: "span.katex-mathml > math", attrs: { xmlns: MATHML, display: null } },
    { sel: "span.katex > span.katex-html", attrs: { "aria-hidden": "true" } },
    { sel: ".katex-display", count: 0 },
  ]],
  ["dollar amounts stay text", "$5 and $10", [
    { sel: ".katex", count: 0 }, { sel: "p", text: "$5 and $10" },
  ]],
  ["escaped dollars stay text", "\\$x\\$", [{ sel: ".katex", count: 0 }, { sel: "p", text: "$x$" }]],
  ["dollars in a code span stay code", "`$x$`", [{ sel: ".katex", count: 0 }, { sel: "code", text: "$x$" }]],
  ["backticks inside inline math are dropped", "$`a<b`$", [{ sel: TEX, text: "a<b" }]],
  ["display math block keeps its line break", "$$\n\\frac{1}{2}\n$$", [
    { sel: "p.katex-block > span.katex-display > span.katex " + TEX, text: "\\frac{1}{2}\n" },
    { sel: "math", attrs: { display: "block" } },
  ]],
  ["display math inside a line closes the paragraph", "text $$x$$ more", [
    { sel: ":scope > p", count: 3, texts: ["text ", "xxx", ""] },
    { sel: "p.katex-block > span.katex-display > span.katex" },
  ]],
  ["inline TeX error", "$\\frac{1}$", [
    { sel: "p > span.katex-error", attrs: { title: "\\frac{1}" }, text: /^ParseError: KaTeX parse error: / },
    { sel: ".katex", count: 0 },
  ]],
  // The sanitiser trims attribute values, so the block's closing line break leaves the title.
  ["display TeX error", "$$\n\\frac{1}\n$$", [
    { sel: "p.katex-block.katex-error", attrs: { title: "\\frac{1}" }, text: /^ParseError: KaTeX parse error: / },
  ]],
  ["equation environment inline gets display style", "a $\\begin{equation}x\\end{equation}$ b", [
    { sel: "p > span.katex-display > span.katex" }, { sel: "math", attrs: { display: "block" } },
    { sel: ".katex-block", count: 0 },
  ]],
  // KaTeX refuses align* outside display mode, so the formula becomes an inline error.
  ["starred environment stays in text style", "$\\begin{align*}x\\end{align*}$", [
    { sel: ".katex-display, .katex-block", count: 0 }, { sel: "p > span.katex-error", text: /only in display mode/ },
  ]],
  ["trusted-only TeX commands show as red text", "$\\href{https://a.test}{b}$", [
    { sel: "a", count: 0 }, { sel: '.katex-html [style*="#cc0000"]', text: "\\href" },
  ]],
  ["a math fence is ordinary code", "```math\nx\n```", [
    { sel: "pre > code.language-math", text: "x\n" }, { sel: ".katex", count: 0 },
  ]],
  // footnotes
  ["footnotes with a repeated reference", "a[^1] b[^1] c[^n]\n\n[^1]: one\n[^n]: two\n[^u]: unused", [
    { sel: "sup.footnote-ref > a", count: 3, texts: ["[1]", "[1:1]", "[2]"], every: { href: ["#fn1", "#fn1", "#fn2"] } },
    { sel: "sup.footnote-ref > a#fnref1", count: 1 },
    { sel: 'a[id="fnref1:1"]', count: 1 },
    { sel: ":scope > hr.footnotes-sep + section.footnotes > ol.footnotes-list > li.footnote-item", count: 2 },
    { sel: "li#fn1 > p > a.footnote-backref", count: 2, texts: ["↩︎", "↩︎"], every: { href: ["#fnref1", "#fnref1:1"] } },
    { sel: "li#fn1 > p", text: "one ↩︎ ↩︎" },
    { sel: "li#fn2 a.footnote-backref", every: { href: ["#fnref2"] } },
  ]],
  ["inline footnotes are numbered where they stand", "a^[first] b[^x]\n\n[^x]: second", [
    { sel: "li.footnote-item > p", texts: ["first ↩︎", "second ↩︎"] },
  ]],
  ["a definition without references renders nothing", "text\n\n[^1]: lonely", [
    { sel: "section.footnotes, hr", count: 0 }, { sel: "p", count: 1, text: "text" },
  ]],
  // task lists
  ["tight task list", "- [ ] a\n- [x] b\n- [X] c", [
    { sel: "ul.contains-task-list > li.task-list-item", count: 3, texts: [" a", " b", " c"] },
    { sel: "li > input.task-list-item-checkbox:first-child", count: 3, attrs: { type: "checkbox", disabled: "" } },
    { sel: "li:first-child > input", attrs: { checked: null } },
    { sel: "input[checked]", count: 2 },
    { sel: "label", count: 0 },
  ]],
  ["loose task list puts the box in the first paragraph", "1. [x] done\n\n   more\n2. [ ] open", [
    { sel: "ol.contains-task-list > li.task-list-item > p:first-child > input.task-list-item-checkbox:first-child", count: 2 },
    { sel: "li > p:first-child", text: " done" },
  ]],
  ["boxes without a blank after them are text", "- [ ]\n- [x]b", [
    { sel: "input, .contains-task-list, .task-list-item", count: 0 }, { sel: "li", texts: ["[ ]", "[x]b"] },
  ]],
  // tables and lists
  ["table alignment", "| a | b | c | d |\n|:--|:-:|--:|---|\n| 1 | 2 | 3 | 4 |", [
    { sel: "thead th", count: 4 },
    { sel: "tbody td", count: 4 },
    ...(["left", "center", "right"] as const).flatMap((align, i) => [
      { sel: `th:nth-child(${i + 1})`, attrs: { style: `text-align:${align}` } },
      { sel: `td:nth-child(${i + 1})`, attrs: { style: `text-align:${align}` } },
    ]),
    { sel: "th:nth-child(4), td:nth-child(4)", count: 2, attrs: { style: null } },
  ]],
  ["table without body rows has no tbody", "| a |\n|---|", [{ sel: "tbody", count: 0 }, { sel: "thead th", text: "a" }]],
  ["ordered list start", "3. a\n4. b", [{ sel: "ol", attrs: { start: "3" } }]],
  ["soft breaks are no br; typographer off", "\"a\" -- (c)\nb", [{ sel: "br", count: 0 }, { sel: "p", text: "\"a\" -- (c)\nb" }]],
  ["strikethrough and hard break", "~~gone~~  \nnext", [{ sel: "s", text: "gone" }, { sel: "br", count: 1 }]],
  ["linkify", "see www.example.com, https://x.test/a and me@mail.test", [
    { sel: "a", every: { href: ["http://www.example.com", "https://x.test/a", "mailto:me@mail.test"] }, texts: ["www.example.com", "https://x.test/a", "me@mail.test"] },
  ]],
  // code
  ["known language, any case, class as written", "```JS\nconst f = 1;\n```", [
    { sel: "pre > code", attrs: { class: "language-JS" } },
    { sel: "code > span.hljs-keyword", text: "const" },
    { sel: "code > span.hljs-number", text: "1" },
  ]],
  ["dotted scopes give underscored classes", "```python\nclass A:\n    def go(self): pass\n```", [
    { sel: "span.hljs-title.class_", text: "A" }, { sel: "span.hljs-title.function_", text: "go" },
  ]],
  ["embedded language region", "```html\n<script>let a = 1</script>\n```", [
    { sel: "span.language-javascript > span.hljs-keyword", text: "let" },
  ]],
  ["highlighting carries on over illegal syntax", "```json\n{\"a\": 1} oops\n```", [
    { sel: "code.language-json > span.hljs-attr", text: "\"a\"" }, { sel: "span.hljs-number", text: "1" },
  ]],
  ["unknown language is escaped", "```nosuchlang\n<b>x</b>\n```", [
    { sel: "pre > code.language-nosuchlang", text: "<b>x</b>\n" }, { sel: "span, b", count: 0 },
  ]],
  ["fence without a language and indented code", "```\nx\n```\n\n    y", [
    { sel: "pre > code", count: 2, texts: ["x\n", "y\n"], attrs: { class: null } }, { sel: "span", count: 0 },
  ]],
  // sanitiser
  ["script and style vanish with their content", "<script>alert(1)</script>\n\n<style>p{color:red}</style>\n\nok", [
    { sel: "script, style", count: 0 }, { sel: ":scope", text: /^\s*<p>ok<\/p>\s*$/ },
  ]],
  ["form goes, its fields and details stay", "<form action=\"/x\"><input name=\"q\"></form>\n\n<details><summary>s</summary>d</details>", [
    { sel: "form", count: 0 }, { sel: "input", attrs: { name: "q" } }, { sel: "details > summary", text: "s" },
  ]],
  ["active attributes go, the elements stay", "<a href=\"javascript:alert(1)\" onclick=\"x()\" title=\"t\">j</a> <img src=\"x.png\" onerror=\"x()\">", [
    { sel: "a", attrs: { href: null, onclick: null, title: "t" } }, { sel: "img", attrs: { onerror: null } },
  ]],
  ["images with an unlisted scheme lose their address", "<img src=\"asset://localhost/x.png\" alt=\"a\">", [
    { sel: "img", attrs: { src: null, "data-path": null, alt: "a" } },
  ]],
  ["javascript links stay Markdown text", "[j](javascript:alert(1))", [{ sel: "a", count: 0 }, { sel: "p", text: "[j](javascript:alert(1))" }]],
  // images
  ["local image is resolved and pointed at the local-file scheme", "![Logo](img/logo%20v2.png \"T\")", [
    { sel: "p > img", attrs: { alt: "Logo", title: "T", "data-path": "/data/notes/img/logo v2.png", src: "asset://localhost/data/notes/img/logo%20v2.png" } },
  ]],
  ["relative parts, query and fragment of an image path", "![](../pics/b.png?v=2#x)", [
    { sel: "img", attrs: { "data-path": "/data/pics/b.png", src: "asset://localhost/data/pics/b.png" } },
  ]],
  ["remote and data images stay as written", "![r](HTTPS://x.test/c.png) ![d](data:image/png;base64,AAAA)", [
    { sel: "img", count: 2, attrs: { "data-path": null } },
    { sel: "img", every: { src: ["HTTPS://x.test/c.png", "data:image/png;base64,AAAA"] } },
  ]],
  ["an svg data address is not an image", "![x](data:image/svg+xml;base64,AAAA)", [
    { sel: "img", count: 0 }, { sel: "p", text: "![x](data:image/svg+xml;base64,AAAA)" },
  ]],
  // heading ids
  ["repeated headings are numbered", "# Intro\n## Intro\n### Intro", [
    { sel: "h1, h2, h3", texts: ["Intro", "Intro", "Intro"] },
    { sel: "h1", attrs: { id: "intro" } }, { sel: "h2", attrs: { id: "intro-1" } }, { sel: "h3", attrs: { id: "intro-2" } },
  ]],
  ["raw HTML ids are kept and not reserved", "<h2 id=\"intro\">Raw</h2>\n\nIntro\n=====\n\n> #### Hello !", [
    { sel: "h2", attrs: { id: "intro" } }, { sel: "h1", attrs: { id: "intro" } }, { sel: "blockquote > h4", attrs: { id: "hello-" } },
  ]],
  ["heading ids use math and footnote captions", "# Sum $y$[^1]\n\n[^1]: n", [{ sel: "h1", attrs: { id: "sum-yyy1" } }]],
];

describe("rendered document shape", () => {
  it.each(SHAPES)("%s", (_name, markdown, expectations) => {
    const root = render(markdown);
    for (const e of expectations) {
      const found = e.sel === ":scope" ? [root] : [...root.querySelectorAll<HTMLElement>(e.sel)];
      const where = `${e.sel} in ${root.innerHTML}`;
      if (e.count === undefined) expect(found.length, where).toBeGreaterThan(0);
      else expect(found.length, where).toBe(e.count);
      if (e.text !== undefined) {
        const actual = e.sel === ":scope" ? root.innerHTML : found[0].textContent;
        if (typeof e.text === "string") expect(actual, where).toBe(e.text);
        else expect(actual, where).toMatch(e.text);
      }
      for (const [name, value] of Object.entries(e.attrs ?? {})) {
        for (const element of found) expect(element.getAttribute(name), `${name} of ${where}`).toBe(value);
      }
      if (e.texts) expect(found.map((el) => el.textContent), where).toEqual(e.texts);
      for (const [name, values] of Object.entries(e.every ?? {})) {
        expect(found.map((el) => el.getAttribute(name)), `${name} of ${where}`).toEqual(values);
      }
    }
  });
});

describe("image fallback", () => {
  const FALLBACKS: [markdown: string, label: string, note: string, title: string][] = [
    ["![Logo](img/logo%20v2.png)", "Logo", "image not found", "img/logo%20v2.png"],
    ["![](pics/a%20b.png?x=1)", "a%20b.png", "image not found", "pics/a%20b.png?x=1"],
    ["![  ](dir/x.png#frag)", "x.png", "image not found", "dir/x.png#frag"],
    ['<img src="dir\\y.gif">', "y.gif", "image not found", "dir\\y.gif"],
    ["![Chart](https://x.test/c.png)", "Chart", "remote image blocked", "https://x.test/c.png"],
    ["![](Http://x.test/)", "Image", "remote image blocked", "Http://x.test/"],
    ["![ pic ](data:image/png;base64,AAAA)", "pic", "image not found", "data:image/png;base64,AAAA"],
  ];

  it.each(FALLBACKS)("%s -> %s (%s)", (markdown, label, note, title) => {
    const root = render(`before ${markdown} after`);
    const image = root.querySelector("img")!;
    image.dispatchEvent(new Event("error"));
    expect(root.querySelector("img")).toBeNull();
    const fallback = root.querySelector("p > span.img-fallback")!;
    expect(fallback.getAttribute("title")).toBe(title);
    expect([...fallback.children].map((c) => [c.className, c.textContent])).toEqual([
      ["img-fallback-alt", label],
      ["img-fallback-note", note],
    ]);
    expect(root.querySelector("p")!.textContent).toBe(`before ${label}${note} after`);
  });

  it("replaces an image only once", () => {
    const root = render("![a](a.png)");
    const image = root.querySelector("img")!;
    image.dispatchEvent(new Event("error"));
    const fallback = root.querySelector(".img-fallback");
    image.dispatchEvent(new Event("error"));
    expect(root.querySelectorAll(".img-fallback")).toHaveLength(1);
    expect(root.querySelector(".img-fallback")).toBe(fallback);
  });
});

describe("renderDocument", () => {
  beforeEach(() => {
    document.body.innerHTML = `<main id="scroll"><div id="empty">Open or drop a Markdown file</div>
      <article id="content" class="markdown-body" hidden><p>old</p></article></main>`;
  });

  it("replaces the previous document, shows it and scrolls to the top", () => {
    const scroll = document.getElementById("scroll")!;
    scroll.scrollTop = 500;
    renderDocument("# New", DOC);
    const content = document.getElementById("content")!;
    expect(content.innerHTML).toBe('<h1 id="new">New</h1>\n');
    expect(content.hidden).toBe(false);
    expect(document.getElementById("empty")!.hidden).toBe(true);
    expect(scroll.scrollTop).toBe(0);
  });

  it("starts a fresh set of heading ids for every document", () => {
    renderDocument("# A", DOC);
    renderDocument("# A", DOC);
    expect(document.getElementById("content")!.innerHTML).toBe('<h1 id="a">A</h1>\n');
  });

  // The start-up document comes with the HTML the host's helper rendered from the same text:
  // it takes the markdown stage's place and goes through the rest exactly as the page's own.
  it("takes HTML rendered ahead in place of the markdown stage, sanitised and finished alike", () => {
    const html = '<h1>Ahead</h1>\n<p><img src="pic.png" onerror="alert(1)"></p><script>alert(2)</script>\n';
    renderDocument("# Not this", DOC, { html });
    const ahead = document.getElementById("content")!.innerHTML;
    expect(ahead).toContain('<h1 id="ahead">Ahead</h1>');
    expect(ahead).not.toMatch(/onerror|script|Not this/);
    // What the page's own pipeline makes of the same text.
    renderDocument("# Ahead\n\n<img src=\"pic.png\" onerror=\"alert(1)\"><script>alert(2)</script>\n", DOC);
    expect(document.getElementById("content")!.innerHTML).toBe(ahead);
  });
});
