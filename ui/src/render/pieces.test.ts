import { describe, expect, it } from "vitest";
import { createMarkdownRenderer } from "./markdown";
import { renderPieces, type Piece } from "./pieces";
import { RawHtmlBalance } from "./raw-html";

const md = createMarkdownRenderer();

/** The pieces of a document cut as finely as allowed (every piece ends at its first cut). */
function finestPieces(text: string): Piece[] {
  const pieces: Piece[] = [];
  renderPieces(md, text, (piece) => pieces.push(piece), { first: 1, rest: 1 });
  return pieces;
}

/** Each piece in short: its first tag (with "+" when it goes on with a table's rows). */
function outline(pieces: Piece[]): string[] {
  return pieces.map(({ html, continues }) => (continues ? "+" : "") + /^<(?:!--|\/?[a-z0-9]+)/.exec(html)?.[0]);
}

describe("cutting the rendered document into pieces", () => {
  it.each([
    ["blocks of every kind, one piece each", "# T\n\npara\n\n- a\n\n  b\n- c\n\n```js\nx\n\ny\n```\n\n> q\n>\n> r\n\n$$\nx\n\n$$\n\n---\n", ["<h1", "<p", "<ul", "+<li", "<pre", "<blockquote", "<p", "<hr"]],
    ["a raw block left open holds the blocks up to its end tag", "a\n\n<div>\n\ninside\n\n</div>\n\nafter\n", ["<p", "<div", "<p"]],
    ["a raw block never closed holds the rest of the document", "a\n\n<div>\n\nb\n\nc\n", ["<p", "<div"]],
    ["inline HTML open across paragraphs holds them together", "a <b>b\n\nc</b> d\n\ne\n", ["<p", "<p"]],
    ["a frameset is never the start of a piece", "a\n\n<frameset>\n\nb\n", ["<p"]],
    ["a comment spanning blank lines is one block", "a\n\n<!--\n\nhidden\n\n-->\n\nb\n", ["<p", "<!--", "<p"]],
    ["footnote definitions leave their place; the list comes last", "a[^1]\n\n[^1]: one\n\n    more\n\nb[^1]\n", ["<p", "<p", "<hr"]],
    ["a plain table goes on row by row", "| h |\n|---|\n| 1 |\n| 2 |\n| 3 |\n\nafter\n", ["<table", "+<tr", "+<tr", "<p"]],
    ["a table with raw HTML in a cell stays whole", "| h |\n|---|\n| <td rowspan=9>1 |\n| 2 |\n", ["<table"]],
    ["definitions nested in a quote and a list leave their place too", "a[^q] b[^l]\n\n> [^q]: quoted\n>\n> after\n\n- [^l]: listed\n- item\n", ["<p", "<blockquote", "<ul", "+<li", "<hr"]],
    ["an inline footnote's link is found in the list at the end", "x^[see www.example.com and [^n]]\n\n[^n]: N http://example.org\n", ["<p", "<hr"]],
    ["a tight list goes on item by item", "- a\n- b\n- c\n\nafter\n", ["<ul", "+<li", "+<li", "<p"]],
    ["an ordered list with a start, loose", "3. a\n\n4. b\n\n   more\n", ["<ol", "+<li"]],
    ["a nested list stays whole in its item", "- a\n  - a1\n\n    a1 more\n  - a2\n- b\n", ["<ul", "+<li"]],
    ["task items, a footnote and a quote inside items", "- [ ] a[^1]\n- [x] b\n- > q\n\n[^1]: one\n", ["<ul", "+<li", "+<li", "<hr"]],
    ["raw HTML open across items holds them together", "- a <b>x\n- c</b>\n- d\n", ["<ul", "+<li"]],
    ["raw HTML naming a list's end stops the cuts for the rest of the list", "- a\n- b </li> c\n- d\n- e </ul>\n\nafter\n", ["<ul", "+<li", "<p"]],
    ["a list after raw HTML left open is not cut", "<div>\n\n- a\n- b\n", ["<div"]],
    ["a reference defined after its use, and one never used", "[a][r] and [b][s]\n\ntext\n\n[r]: /r\n[u]: /u\n", ["<p", "<p"]],
    ["a definition never referenced leaves nothing", "a\n\n[^x]: unused\n\nb\n", ["<p", "<p"]],
  ])("%s", (_name, text, expected) => {
    const pieces = finestPieces(text);
    expect(outline(pieces)).toEqual(expected);
    expect(pieces.map((piece) => piece.html).join("")).toBe(md.render(text));
  });

  it("numbers footnotes and repeated references across pieces as in one pass", () => {
    const text = "x[^b] y[^a]\n\n[^a]: A\n[^b]: B\n\n" + "para\n\n".repeat(50) + "z[^a] w[^b]\n";
    const pieces = finestPieces(text);
    expect(pieces.length).toBeGreaterThan(50);
    expect(pieces.map((piece) => piece.html).join("")).toBe(md.render(text));
  });

  /** A renderer that counts the runs of its inline parser (one per paragraph or item text). */
  function countingRenderer() {
    const counting = createMarkdownRenderer();
    const parse = counting.inline.parse.bind(counting.inline);
    const runs = { count: 0 };
    counting.inline.parse = (...args) => (runs.count++, parse(...args));
    return { counting, runs };
  }

  it.each([
    ["paragraphs", "", "\n\n"],
    ["the items of a tight list", "- ", "\n"],
    ["the items of a loose list", "1. ", "\n\n"],
  ])("hands the first piece over before the rest of the document is parsed: %s", (_name, marker, separator) => {
    const text = Array.from({ length: 5000 }, () => `${marker}text with *emphasis* and www.example.com`).join(separator) + "\n";
    const { counting, runs } = countingRenderer();
    const parsed: number[] = [];
    renderPieces(counting, text, () => parsed.push(runs.count), { first: 1000, rest: 10_000 });
    expect(parsed[0]).toBeLessThan(50);
    expect(parsed.at(-1)).toBe(5000);
  });

  it("holds a list's first items back until the item further on that starts with a box is through", () => {
    const items = Array.from({ length: 100 }, (_, n) => (n === 60 ? "- [x] done" : `- item ${n}`));
    const text = items.join("\n") + "\n\nafter\n";
    const { counting, runs } = countingRenderer();
    const pieces: Piece[] = [];
    const parsed: number[] = [];
    renderPieces(counting, text, (piece) => (pieces.push(piece), parsed.push(runs.count)), { first: 1, rest: 1 });
    expect(parsed[0]).toBeGreaterThan(60);
    expect(parsed[1]).toBeLessThan(100);
    expect(pieces[0].html).toMatch(/^<ul class="contains-task-list">/);
    expect(pieces.map((piece) => piece.html).join("")).toBe(md.render(text));
  });

  it("fails rather than show a list whose opening a later item changed after it was sent", () => {
    const marking = createMarkdownRenderer();
    // a rule that marks the list from any item holding "mark"
    marking.core.ruler.after("inline", "mark-list", (state) => {
      state.tokens.forEach((token, index) => {
        if (token.type === "inline" && token.content.includes("mark")) state.tokens.find((t, at) => at < index && t.type === "bullet_list_open")?.attrSet("class", "marked");
      });
    });
    const text = Array.from({ length: 50 }, (_, n) => `- item ${n}${n === 40 ? " mark" : ""}`).join("\n") + "\n";
    expect(() => renderPieces(marking, text, () => {}, { first: 1, rest: 1 })).toThrow("a list's opening changed");
  });

  it("packs blocks up to the sizes asked for, a small first piece first", () => {
    const text = "paragraph of some length here\n\n".repeat(2000);
    const pieces: Piece[] = [];
    renderPieces(md, text, (piece) => pieces.push(piece), { first: 1000, rest: 10_000 });
    expect(pieces[0].html.length).toBeGreaterThanOrEqual(1000);
    expect(pieces[0].html.length).toBeLessThan(1100);
    for (const piece of pieces.slice(1, -1)) expect(piece.html.length).toBeLessThan(10_100);
    expect(pieces.map((piece) => piece.html).join("")).toBe(md.render(text));
  });
});

describe("following raw HTML to where the parser is back at the start", () => {
  it.each([
    ["<div>", false],
    ["<div></div>", true],
    ["<DIV class=a></div >", true],
    ["<div/>", false], // "/>" does not close an HTML element
    ["<br><img src=x/><hr/>", true],
    ['<div title="a>b"></div>', true],
    ['<b title="</b>">', false], // the end tag is inside a quoted value
    ["<b title='>' x=\"</b>\">", false],
    ["<b><i></b></i>", false], // mis-nested: the parser carries the formatting on
    ["</div></span>", true], // end tags with nothing open are ignored
    ["<p>a<div>b</div></p>", true],
    ["<table><tr><td>x</td></tr></table>", true],
    ["<!-- <div> -->", true],
    ["<!-->", true],
    ["<!-- open", false],
    ["<!-- a --!> <div>", false],
    ["<script>if (a < b) {}</script>", true],
    ["<textarea><div></TEXTAREA>", true],
    ["<style>", false],
    ["<plaintext>", false],
    ["<svg><circle/></svg>", false], // foreign content: never trusted
    ["<math></math>", false],
    ["<body>", false],
    ["<div\n", false], // a tag cut off where the block ends
    ["a < b and c <> d", true],
    ["<?php x ?>", true],
    ["<![CDATA[ x ]]>", false],
  ])("%j closed: %s", (html, closed) => {
    const balance = new RawHtmlBalance();
    balance.add(html);
    expect(balance.closed).toBe(closed);
  });

  it("closes an element over several runs, and never recovers once lost", () => {
    const balance = new RawHtmlBalance();
    balance.add("<div><span>");
    balance.add("</span>");
    expect(balance.closed).toBe(false);
    balance.add("</div>");
    expect(balance.closed).toBe(true);
    balance.add("<svg>");
    balance.add("</svg>");
    expect(balance.closed).toBe(false);
  });
});
