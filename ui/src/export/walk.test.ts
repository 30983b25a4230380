import { describe, expect, it } from "vitest";
import { content } from "../../../tests/fixtures/export/load";
import { classListed, foldText, imageLabel, maxOf, isBlockElement, isExternalLink, isFootnoteSection, listStart, mathSource, textLength, trimWhite } from "./walk";

const el = (html: string) => content(html).firstElementChild!;

describe("walking rules", () => {
  it.each([
    ["<p></p>", true],
    ["<figure></figure>", true],
    ["<summary></summary>", true],
    ['<span class="x katex-display"></span>', true],
    ["<li></li>", false],
    ["<td></td>", false],
    ["<img>", false],
    ["<span></span>", false],
  ])("%s is a block element: %s", (html, block) => {
    const parent = html.startsWith("<li") ? "ul" : html.startsWith("<td") ? "table" : "div";
    const host = document.createElement(parent);
    host.innerHTML = parent === "table" ? `<tbody><tr>${html}</tr></tbody>` : html;
    expect(isBlockElement(host.querySelector("*:not(tbody):not(tr)")!)).toBe(block);
  });

  it("reads a class from the attribute exactly as the token list does", () => {
    const cases: [classes: string | null, name: string][] = [
      ["katex", "katex"],
      ["katex-display", "katex"],
      ["x katex-display", "katex-display"],
      ["mykatex katex2", "katex"],
      ["katex-display katex", "katex"],
      ["\tfootnote-ref\n", "footnote-ref"],
      ["a\fb\rkatex", "katex"],
      ["a\u00A0katex", "katex"],
      ["KATEX", "katex"],
      ["", "katex"],
      [null, "katex"],
    ];
    for (const [classes, name] of cases) {
      const element = document.createElement("span");
      if (classes !== null) element.setAttribute("class", classes);
      expect(classListed(element, name), JSON.stringify([classes, name])).toBe(element.classList.contains(name));
    }
  });

  it("a text node is neither a block nor a footnote section", () => {
    const text = document.createTextNode("p");
    expect(isBlockElement(text)).toBe(false);
    expect(isFootnoteSection(text)).toBe(false);
    expect(isFootnoteSection(el('<section class="footnotes"></section>'))).toBe(true);
  });

  it.each([
    ["an x-tex annotation, trimmed", '<span><math><annotation encoding="application/x-tex"> a+b\n</annotation></math>shown</span>', "a+b"],
    ["a blank x-tex annotation", '<span><math><annotation encoding="application/x-tex">   </annotation></math>shown</span>', ""],
    ["the first x-tex annotation", '<span><math><annotation encoding="text/plain">no</annotation>' +
      '<annotation encoding="application/x-tex">yes</annotation></math></span>', "yes"],
    ["no annotation: all text untouched", "<span> a <b> b</b> </span>", " a  b "],
  ])("math source from %s", (_name, html, source) => {
    expect(mathSource(el(html))).toBe(source);
  });

  it.each([
    ['<img alt="Logo ">', "Logo"],
    ['<img alt="   ">', ""],
    ['<img alt="">', "image"],
    ["<img>", "image"],
    ['<span class="img-fallback"><span class="img-fallback-alt"> pic.png </span><span>image not found</span></span>', "pic.png"],
  ])("%s is labelled %j", (html, label) => {
    expect(imageLabel(el(html))).toBe(label);
  });

  it.each([
    ["HTTPS://a.org", true],
    ["Http://a.org", true],
    ["Mailto:me@a.org", true],
    ["ftp://a.org", false],
    ["//a.org", false],
    ["#top", false],
    ["notes.md", false],
    ["", false],
  ])("%j is external: %s", (href, external) => {
    expect(isExternalLink(href)).toBe(external);
  });

  it("folds every white-space run to one space, but not zero-width spaces", () => {
    expect(foldText("a\t\n b\u00a0\u3000c\u200bd\ufeff")).toBe("a b c\u200bd ");
    expect(trimWhite("\u2028 x \u205f")).toBe("x");
    expect(textLength("e\u0301\u{1F600}")).toBe(4);
  });

  it("finds the widest of more values than a call can take as arguments", () => {
    const widths = new Array<number>(500_000).fill(1);
    widths[499_999] = 7;
    expect(maxOf(widths, 3)).toBe(7);
    expect(maxOf([], 3)).toBe(3);
  });

  it.each([
    [null, 1],
    ["", 1],
    ["7", 7],
    [" \n+7", 7],
    ["-3", -3],
    ["0x10", 0],
    ["1e2", 1],
    ["3x", 3],
    ["2.9", 2],
    ["x3", 1],
    ["\u00A07", 1],
    ["2147483647", 2147483647],
    ["2147483648", 1],
  ])("an <ol start=%j> counts from %d", (start, expected) => {
    const list = document.createElement("ol");
    if (start !== null) list.setAttribute("start", start);
    expect(listStart(list)).toBe(expected);
  });
});
