import { beforeEach, describe, expect, it, vi } from "vitest";
import { content } from "../../../../tests/fixtures/export/load";
import {
  all,
  bodyBlocks,
  describe as describeParagraph,
  first,
  numberingLevel,
  textOf,
  unpack,
  val,
} from "../../../../tests/fixtures/export/docx";

const bridge = vi.hoisted(() => ({ invoke: vi.fn() }));
vi.mock("../../bridge", () => bridge);

import { toDocx } from ".";

const exportHtml = async (html: string) => unpack(await toDocx(content(html)));
const view = async (html: string) =>
  bodyBlocks(await exportHtml(html)).map((b) => (b.tagName === "w:tbl" ? "table" : describeParagraph(b)));
const p = (text: string, extra: Partial<ReturnType<typeof describeParagraph>> = {}) => ({
  style: null, num: null, left: null, border: false, text, ...extra,
});
const numbered = (num: string, text: string) => p(text, { style: "ListParagraph", num });

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe("toDocx paragraphs from the walk state", () => {
  it.each([
    ["an empty document has one empty paragraph", "", [p("")]],
    ["a loose item's second paragraph is indented, not numbered",
      "<ol><li><p>a</p><p>b</p></li></ol>", [numbered("2/0", "a"), p("b", { left: "720" })]],
    ["an item that begins with a heading shows no number",
      "<ul><li><h2>H</h2><p>x</p></li></ul>", [p("H", { style: "Heading2" }), p("x", { left: "720" })]],
    ["an item that begins with a nested list continues indented",
      "<ul><li><ul><li>in</li></ul><p>after</p></li></ul>", [numbered("2/1", "in"), p("after", { left: "720" })]],
    ["a top-level task item stands at 360, a nested one at 1080",
      '<ul><li><input type="checkbox"> a<ul><li><input type="checkbox" checked> b</li></ul></li></ul>',
      [p("\u2610  a", { left: "360" }), p("\u2611  b", { left: "1080" })]],
    ["a loose task item's box sits in its paragraph",
      '<ul><li><p><input type="checkbox"> t</p><p>more</p></li></ul>', [p("\u2610  t", { left: "360" }), p("more", { left: "360" })]],
    ["an ordered task item keeps its number", '<ol><li><input type="checkbox"> t</li></ol>', [numbered("2/0", "\u2610  t")]],
    ["headings, rules and tables in a quote get no border",
      "<blockquote><h1>H</h1><hr><p>q</p></blockquote>",
      [p("H", { style: "Heading1" }), p("", { border: true }), p("q", { left: "360", border: true })]],
    ["a quote in a list item after its first paragraph",
      "<ol><li><p>a</p><blockquote><p>q</p></blockquote></li></ol>",
      [numbered("2/0", "a"), p("q", { left: "1080", border: true })]],
    ["a numbered paragraph in a quote gets 360 beside the number",
      "<blockquote><ol><li>a</li></ol></blockquote>", [numbered("2/0", "a")].map((x) => ({ ...x, left: "360", border: true }))],
    ["nested quotes indent once", "<blockquote><blockquote><p>q</p></blockquote></blockquote>", [p("q", { left: "360", border: true })]],
    ["definition terms are bold and descriptions indented",
      "<dl><dt>T</dt><dd>D</dd></dl>", [p("T"), p("D", { left: "720" })]],
    ["a paragraph holding display math splits around it",
      '<p>a <span class="katex-display"><span class="katex">z</span></span> b</p>', [p("a "), p("z"), p(" b")]],
    ["white space between blocks makes nothing", "<p>a</p>\n  \n<p>b</p>", [p("a"), p("b")]],
  ])("%s", async (_name, html, expected) => {
    expect(await view(html)).toEqual(expected);
  });

  it("starts an ordered list at its start value and reuses bullets every third level", async () => {
    const parts = await exportHtml(
      '<ol start="5"><li>five</li></ol><ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>',
    );
    const nums = all(parts.document, "w:numPr").map((n): [string, string] => [val(n, "w:numId")!, val(n, "w:ilvl")!]);
    expect(numberingLevel(parts, ...nums[0]!)).toMatchObject({ start: "5", startOverride: "5", text: "%1." });
    expect(nums.slice(1).map((n) => numberingLevel(parts, ...n).text)).toEqual(["\u2022", "\u25e6", "\u25aa", "\u2022"]);
    expect(nums[4][1]).toBe("3");
  });

  it("bolds definition terms and summaries", async () => {
    const parts = await exportHtml("<dl><dt>T</dt></dl><details><summary>S</summary></details>");
    expect(all(parts.document, "w:r").map((r) => [textOf(r), first(r, "w:b") !== undefined])).toEqual([
      ["T", true],
      ["S", true],
    ]);
  });

  it.each([
    ["abc", "1"],
    ["2.7", "2"],
    ["", "1"],
    ["0x10", "0"],
    ["1e2", "1"],
    ["3x", "3"],
    ["-4", "0"],
    ["99999", "32767"],
  ])("counts a raw start of %j from %s instead of refusing the document", async (start, expected) => {
    const parts = await exportHtml(`<ol start="${start}"><li>x</li></ol>`);
    const numbering = first(parts.document, "w:numPr")!;
    expect(numberingLevel(parts, val(numbering, "w:numId")!, "0").start).toBe(expected);
  });

  it("puts lists nested deeper than nine levels on the deepest level instead of failing", async () => {
    const parts = await exportHtml("<ul><li>x".repeat(12) + "</li></ul>".repeat(12));
    const levels = all(parts.document, "w:ilvl").map((l) => l.getAttribute("w:val"));
    expect(levels).toEqual(["0", "1", "2", "3", "4", "5", "6", "7", "8", "8", "8", "8"]);
  });
});

describe("toDocx runs", () => {
  const runsOf = async (html: string) => {
    const parts = await exportHtml(`<p>${html}</p>`);
    return { parts, runs: all(bodyBlocks(parts)[0], "w:r") };
  };
  const props = (r: Element) =>
    [...(first(r, "w:rPr")?.children ?? [])].map((c) => c.tagName + (c.getAttribute("w:val") ? "=" + c.getAttribute("w:val") : ""));

  it.each([
    ["<strong>b</strong>", ["w:b", "w:bCs"]],
    ["<em>i</em>", ["w:i", "w:iCs"]],
    ["<s>s</s>", ["w:strike"]],
    ["<sup>x</sup>", ["w:vertAlign=superscript"]],
    ["<sub>x</sub>", ["w:vertAlign=subscript"]],
    ["<mark>m</mark>", ["w:highlight=yellow"]],
    ["<kbd>k</kbd>", ["w:rFonts", "w:sz=20", "w:szCs=20", "w:shd=clear"]],
    ['<span class="katex">t</span>', ["w:rFonts", "w:i", "w:iCs"]],
    ['<img src="https://x.org/a.png" alt="Chart">', ["w:i", "w:iCs", "w:color=6E7781"]],
    ['<span class="img-fallback"><span class="img-fallback-alt">pic.png</span><span class="img-fallback-note">image not found</span></span>',
      ["w:i", "w:iCs", "w:color=6E7781"]],
  ])("%s", async (html, expected) => {
    const { runs } = await runsOf(html);
    expect(runs).toHaveLength(1);
    expect(props(runs[0]).sort()).toEqual([...expected].sort());
  });

  it("writes a placeholder text with the image label, a line break as its own run", async () => {
    const { runs } = await runsOf('<img alt=" Logo " src="a.svg">a<br>b');
    expect(runs.map((r) => (first(r, "w:br") ? "BR" : textOf(r)))).toEqual(["[Image: Logo]", "a", "BR", "b"]);
  });

  it.each([
    ["https://a.org/x", true],
    ["mailto:me@a.org", true],
    ["HTTP://A.ORG", true],
    ["notes.md", false],
    ["#section", false],
    ["ftp://a.org", false],
  ])("a link to %s is a hyperlink: %s", async (href, external) => {
    const { parts, runs } = await runsOf(`<a href="${href}">go <em>on</em></a>`);
    const link = first(parts.document, "w:hyperlink");
    expect(link !== undefined).toBe(external);
    expect(runs.map((r) => val(r, "w:rStyle") ?? null)).toEqual(external ? ["Hyperlink", "Hyperlink"] : [null, null]);
    if (link) {
      const target = all(parts.rels, "Relationship").find((r) => r.getAttribute("Id") === link.getAttribute("r:id"))!;
      expect([target.getAttribute("Target"), target.getAttribute("TargetMode")]).toEqual([href, "External"]);
    }
  });

  it("makes only the first reference to a note real, later ones its number in the reference style", async () => {
    const ref = (id: string, caption: string) => `<sup class="footnote-ref"><a href="#${id}">[${caption}]</a></sup>`;
    const parts = await exportHtml(
      `<p>a${ref("fn1", "1")} b${ref("fn2", "2")} c${ref("fn1", "1:1")} d${ref("fn9", "9")}</p>` +
        '<section class="footnotes"><ol>' +
        '<li id="fn1"><p>N1 <a class="footnote-backref" href="#fnref1">\u21a9\ufe0e</a></p></li>' +
        `<li id="fn2"><p>N2, see${ref("fn1", "1:2")}</p></li></ol></section>`,
    );
    expect(all(parts.document, "w:footnoteReference").map((r) => r.getAttribute("w:id"))).toEqual(["1", "2"]);
    const runs = all(parts.document, "w:r").map((r) => [textOf(r), val(r, "w:rStyle") ?? val(r, "w:vertAlign") ?? null]);
    expect(runs.slice(-4)).toEqual([[" c", null], ["1", "FootnoteReference"], [" d", null], ["[9]", "superscript"]]);
    // A note cannot hold a real reference: its mark of note 1 is the number too.
    const second = all(parts.footnotes, "w:footnote").find((f) => f.getAttribute("w:id") === "2")!;
    expect(all(second, "w:footnoteReference")).toHaveLength(0);
    expect(all(second, "w:r").map((r) => [textOf(r), val(r, "w:rStyle") ?? null]).at(-1)).toEqual(["1", "FootnoteReference"]);
    expect(all(parts.footnotes, "w:footnote")).toHaveLength(4);
  });

  it.each([
    ["opens with a table", '<table><tr><td>cell</td></tr></table>', ["", "table", ""]],
    ["is empty", "", [""]],
  ])("keeps a footnote that %s, with the mark in a paragraph of its own", async (_name, note, shape) => {
    const parts = await exportHtml(
      `<p>a<sup class="footnote-ref"><a href="#fn1">[1]</a></sup></p><section class="footnotes"><ol><li id="fn1">${note}</li></ol></section>`,
    );
    const footnote = all(parts.footnotes, "w:footnote").at(-1)!;
    expect([...footnote.children].map((b) => (b.tagName === "w:tbl" ? "table" : textOf(b)))).toEqual(shape);
    expect(first(footnote.children[0], "w:footnoteRef")).toBeDefined();
  });

  it("walks lists inside footnotes before the body's lists", async () => {
    const parts = await exportHtml(
      '<ol><li>body</li></ol><section class="footnotes"><ol><li id="fn1"><ul><li>in note</li></ul></li></ol></section>',
    );
    const note = all(parts.footnotes, "w:footnote").at(-1)!;
    const noteNum = val(note, "w:numId")!;
    const bodyNum = val(parts.document, "w:numId")!;
    const abstractOf = (numId: string) =>
      Number(val(all(parts.numbering, "w:num").find((n) => n.getAttribute("w:numId") === numId)!, "w:abstractNumId"));
    expect(abstractOf(noteNum)).toBeLessThan(abstractOf(bodyNum));
    expect(numberingLevel(parts, noteNum, "0").format).toBe("bullet");
  });
});

describe("toDocx code and tables", () => {
  it("drops trailing blank lines, breaks twice for a blank line and keeps indentation", async () => {
    const parts = await exportHtml("<pre><code>a\n\n  b\tc  d\n\n\n</code></pre>");
    const runs = all(bodyBlocks(parts)[0], "w:r").map((r) => (first(r, "w:br") ? `BR(${val(r, "w:sz") ?? "-"})` : textOf(r)));
    expect(runs).toEqual(["a", "BR(-)", "BR(-)", "\u00a0\u00a0b\tc  d"]);
  });

  it("gives rows of 3, 2 and 3 cells three cells each, the missing one empty and unshaded", async () => {
    const parts = await exportHtml(
      "<table><thead><tr><th>a</th><th>b</th><th>c</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr>" +
        "<tr><td>x</td><td>y</td><td>z</td></tr></tbody></table>",
    );
    const rows = all(parts.document, "w:tr").map((r) => all(r, "w:tc").map(textOf));
    expect(rows).toEqual([["a", "b", "c"], ["1", "2", ""], ["x", "y", "z"]]);
    const missing = all(all(parts.document, "w:tr")[1], "w:tc")[2];
    expect(first(missing, "w:shd")).toBeUndefined();
    expect(all(missing, "w:p")).toHaveLength(1);
  });

  it.each([
    ["a 200-character column weighs 60 against a one-character column's 4", ["x".repeat(200), "y"], ["8438", "563"]],
    ["equal weights split evenly", ["abcd", "wxyz"], ["4500", "4500"]],
    ["uneven weights round half up one by one", ["abcde", "abcd", "abcd"], ["3462", "2769", "2769"]],
  ])("%s", async (_name, cells, widths) => {
    const parts = await exportHtml(`<table><tr>${cells.map((c) => `<td>${c}</td>`).join("")}</tr></table>`);
    expect(all(parts.document, "w:gridCol").map((c) => c.getAttribute("w:w"))).toEqual(widths);
  });

  it("leaves out a table without cells but keeps its spacer", async () => {
    expect(await view("<p>a</p><table></table>")).toEqual([p("a"), p("")]);
  });
});
