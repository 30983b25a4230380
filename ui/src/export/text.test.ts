import { describe, expect, it } from "vitest";
import { content, fixture } from "../../../tests/fixtures/export/load";
import { toText } from "./text";

const text = (html: string) => toText(content(html));

describe("toText worked examples", () => {
  it.each(["release-notes", "nesting"])("%s renders byte for byte", (name) => {
    expect(text(fixture(`${name}.html`))).toBe(fixture(`${name}.txt`));
  });

  it("only reads the tree", () => {
    const root = content(fixture("release-notes.html"));
    const before = root.innerHTML;
    toText(root);
    expect(root.innerHTML).toBe(before);
  });
});

const katex = (tex: string, shown = "shown") =>
  `<span class="katex"><span class="katex-mathml"><math><semantics><mi>x</mi>` +
  `<annotation encoding="application/x-tex">${tex}</annotation></semantics></math></span>` +
  `<span class="katex-html" aria-hidden="true">${shown}</span></span>`;

describe("toText rules", () => {
  it.each([
    ["an empty document", "", "\n"],
    ["a leading code block loses only its first indent", "<pre><code>a\nb\n</code></pre>", "a\n    b\n"],
    ["blank lines in top-level code close up to one", "<p>x</p><pre><code>a\n\n\n\nb</code></pre>", "x\n\n    a\n\n    b\n"],
    ["a heading inside a quote takes no prefix", "<blockquote><h3>T</h3><p>q</p></blockquote>", "T\n\n> q\n"],
    ["code in a quote keeps its empty lines bare", "<blockquote><pre><code>a\n\nb</code></pre></blockquote>", ">     a\n\n>     b\n"],
    ["an empty bullet item keeps its marker's space", "<p>x</p><ul><li></li><li>b</li></ul>", "x\n\n- \n- b\n"],
    ["a display formula in an ordered item hangs under the text",
      `<ol><li><p>a</p><p class="katex-block"><span class="katex-display">${katex("y=1")}</span></p></li></ol>`,
      "1. a\n       y=1\n"],
    ["inline display-style math splits the paragraph",
      `<p>before <span class="katex-display">${katex("z")}</span> after</p>`, "before\n\n    z\n\nafter\n"],
    ["a no-break space folds; neighbouring spaces are kept", "<p>a\u00a0b <em> c</em></p>", "a b  c\n"],
    ["an emoji counts two in an underline", "<h1>ab \u{1F600}</h1>", "ab \u{1F600}\n=====\n"],
    ["math without an annotation keeps its whole text", '<p><span class="katex"> a  b </span></p>', "$ a  b $\n"],
    ["a blank x-tex annotation gives empty math", `<p>${katex("   ", "vis")}</p>`, "$$\n"],
    ["task boxes read as [x] and [ ]",
      '<ul><li><input type="checkbox" checked> done</li><li><input type="checkbox"> open</li></ul>',
      "- [x] done\n- [ ] open\n"],
    ["other inputs vanish", '<p>a<input type="text" value="v">b</p>', "ab\n"],
    ["images and fallbacks show their labels",
      '<p><img alt="Logo" src="x.png"> <img alt="" src="y.png"> <img alt="Pic " src="z.png"> ' +
      '<span class="img-fallback" title="pic.png"><span class="img-fallback-alt">pic.png</span>' +
      '<span class="img-fallback-note">image not found</span></span></p>',
      "[Image: Logo] [Image: image] [Image: Pic] [Image: pic.png]\n"],
    ["a zero-width space is not white space", "<p>\u200b</p>", "\u200b\n"],
    ["a list starting at 9 hangs each item by its own marker", '<ol start="9"><li>a<br>x</li><li>b<br>y</li></ol>',
      "9. a\n   x\n10. b\n    y\n"],
    ["a start is read by the browser's integer rules, sign kept", '<ol start=" -1e2"><li>a</li><li>b</li></ol><ol start="0x10"><li>c</li></ol>',
      "-1. a\n0. b\n\n0. c\n"],
    ["definition lists, details and divs are walked as blocks", "<dl><dt>T</dt><dd>D</dd></dl><div>v</div>", "T\n\nD\n\nv\n"],
  ])("%s", (_name, html, expected) => {
    expect(text(html)).toBe(expected);
  });

  it.each([
    ["autolink whose text is its address", '<a href="https://a.org/x">https://a.org/x</a>', "https://a.org/x"],
    ["named external link", '<a href="https://a.org">site</a>', "site (https://a.org)"],
    ["external link with spaced text", '<a href="http://a.org"> site </a>', "site  (http://a.org)"],
    ["mail link whose text is the address", '<a href="mailto:me@a.org">me@a.org</a>', "me@a.org"],
    ["upper-case mail prefix is not reduced", '<a href="MAILTO:me@a.org">me@a.org</a>', "me@a.org (MAILTO:me@a.org)"],
    ["Markdown file link", '<a href="notes.md">notes</a>', "notes"],
    ["anchor link", '<a href="#intro">intro</a>', "intro"],
    ["ftp link", '<a href="ftp://a.org">f</a>', "f"],
    ["link without href", "<a>bare</a>", "bare"],
  ])("%s", (_name, link, expected) => {
    expect(text(`<p>${link}</p>`)).toBe(expected + "\n");
  });

  it.each([
    ["no head section, no rule line", "<table><tr><td>a</td><td>bb</td></tr><tr><td>c</td></tr></table>", "a   | bb\nc   |\n"],
    ["a short row is padded and trimmed",
      "<table><thead><tr><th>h1</th><th>h2</th><th>h3</th></tr></thead><tbody><tr><td>x</td></tr></tbody></table>",
      "h1  | h2  | h3\n----|-----|----\nx   |     |\n"],
    ["rows come head, body, foot", "<table><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>b</td></tr></tbody>" +
      "<thead><tr><th>h</th></tr></thead></table>", "h\n---\nb\nf\n"],
    ["a table without rows yields nothing", "<p>a</p><table></table><p>b</p>", "a\n\nb\n"],
    ["an all-empty row in a quote is a bare marker",
      "<blockquote><table><tr><td>a</td></tr><tr><td></td></tr><tr><td>b</td></tr></table></blockquote>", "> a\n>\n> b\n"],
    ["cells are not escaped; pipes stay", "<table><tr><td>a|b</td><td>\u{1F600}</td></tr></table>", "a|b | \u{1F600}\n"],
  ])("table: %s", (_name, html, expected) => {
    expect(text(html)).toBe(expected);
  });

  it("comments contribute nothing", () => {
    expect(text("<p>a<!-- hidden -->b</p><!-- x -->")).toBe("ab\n");
  });
});
