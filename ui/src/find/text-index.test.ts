import { describe, expect, it } from "vitest";
import { buildTextIndex, findMatches, isCaseSensitive, rangeOf } from "./text-index";

function contentOf(html: string): HTMLElement {
  const root = document.createElement("article");
  root.innerHTML = html;
  return root;
}

/** The text each match covers, read back through its DOM range. */
function matchedTexts(html: string, query: string): string[] {
  const index = buildTextIndex(contentOf(html));
  return findMatches(index, query).map((match) => rangeOf(index, match).toString());
}

describe("the match walker", () => {
  it.each([
    // what, html, query, texts matched
    ["across inline formatting", "<p>a nee<strong>d<em>l</em></strong>e here</p>", "needle", ["needle"]],
    ["in code blocks", '<pre><code class="hljs"><span class="hljs-keyword">let</span> needle = 1;</code></pre>', "let needle", ["let needle"]],
    ["in table cells", "<table><tr><td>one needle</td><td>two</td></tr></table>", "needle", ["needle"]],
    ["ignoring case for a lower-case query", "<p>Needle NEEDLE needle</p>", "needle", ["Needle", "NEEDLE", "needle"]],
    ["matching case for a query with a capital", "<p>Needle NEEDLE needle</p>", "Needle", ["Needle"]],
    ["a soft line break as a blank", "<p>two\nwords</p>", "two words", ["two\nwords"]],
    ["overlaps once, left to right", "<p>aaaa</p>", "aa", ["aa", "aa"]],
    ["nothing for an empty query", "<p>text</p>", "", []],
  ])("finds %s", (_what, html, query, expected) => {
    expect(matchedTexts(html, query)).toEqual(expected);
  });

  it.each([
    ["two paragraphs", "<p>end</p><p>start</p>"],
    ["two cells", "<table><tr><td>end</td><td>start</td></tr></table>"],
    ["two list items", "<ul><li>end</li><li>start</li></ul>"],
    ["a line break", "<p>end<br>start</p>"],
  ])("never matches across %s", (_what, html) => {
    expect(matchedTexts(html, "endstart")).toEqual([]);
    expect(matchedTexts(html, "start")).toEqual(["start"]);
  });

  it("skips KaTeX's hidden MathML but finds the formula's visible letters", () => {
    const html =
      '<p>see <span class="katex"><span class="katex-mathml"><math><semantics><mi>x</mi>' +
      '<annotation encoding="application/x-tex">\\sqrt{x}</annotation></semantics></math></span>' +
      '<span class="katex-html" aria-hidden="true">√x</span></span> here</p>';
    expect(matchedTexts(html, "sqrt")).toEqual([]);
    expect(matchedTexts(html, "√x")).toEqual(["√x"]);
  });

  it("keeps offsets where lower case would change a text's length", () => {
    // "İ" lowers to two code units; the match after it must still land on "needle".
    expect(matchedTexts("<p>İİ needle</p>", "needle")).toEqual(["needle"]);
  });

  it.each([
    ["needle", false],
    ["Needle", true],
    ["ÉTÉ", true],
    ["42 !", false],
  ])("treats %j as case sensitive: %s", (query, expected) => {
    expect(isCaseSensitive(query)).toBe(expected);
  });
});
