// The sanitiser sees only the blocks it would change; everything else is kept as parsed. These
// tests hold that shortcut to the sanitiser's own answer, case by case, and check that ordinary
// rendered documents really take it.
import DOMPurify from "dompurify";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMarkdownRenderer } from "./markdown";
import { sanitizeToFragment } from "./sanitize";
import { TRUSTED_KINDS } from "./untouched";

const SETTINGS = {
  RETURN_DOM_FRAGMENT: true as const,
  ADD_TAGS: ["semantics", "annotation"],
  FORBID_TAGS: ["style", "form"],
  FORBID_ATTR: ["popover", "popovertarget", "popovertargetaction", "command", "commandfor"],
};

function serialised(fragment: DocumentFragment | null): string {
  if (!fragment) return "(nothing: an error)";
  const holder = document.createElement("div");
  holder.append(fragment);
  return holder.innerHTML;
}

/** The sanitiser's markup probe starts where its last match ended: bring it back to zero. */
function resetProbe(): void {
  DOMPurify.sanitize("<b>.</b>", SETTINGS);
}

/** Both ways, from the same probe state. */
function bothWays(html: string, laterPiece = false) {
  const settings = laterPiece ? { ...SETTINGS, FORCE_BODY: true } : SETTINGS;
  resetProbe();
  const whole = serialised(DOMPurify.sanitize(html, settings) as DocumentFragment | null);
  resetProbe();
  let byBlocks: string;
  try {
    byBlocks = serialised(sanitizeToFragment(html, laterPiece));
  } catch {
    byBlocks = serialised(null);
  }
  return { whole, byBlocks };
}

const MATH = '<math xmlns="http://www.w3.org/1998/Math/MathML">';

describe("sanitising block by block gives what the sanitiser gives for the whole", () => {
  it.each([
    ["ordinary markdown", "<h1>T</h1>\n<p>a <em>b</em> <a href=\"https://x.org\" title=\"t\">c</a></p>\n<ul>\n<li>x</li>\n</ul>\n"],
    ["a refused address scheme", '<p><a href="irc://x">a</a> <a href="foo:bar">b</a> <img src="x:y" alt="z"></p>'],
    ["a title that would break out of an attribute", '<p><a href="#a" title="--&gt;">x</a> <span title="&lt;/style">y</span></p>'],
    ["values with white space at an end", '<p><a href=" https://x.org">a</a><span class="a ">b</span><input value=" v "></p>'],
    ["MathML attributes the sanitiser drops", `<p>${MATH}<mtable columnalign="center" rowspacing="0.5em"><mtr><mtd><mi>x</mi></mtd></mtr></mtable></math></p>`],
    ["an svg path outside svg, a math element outside math", "<p><path d=\"M0 0\"></path><mi>x</mi></p><svg><mi>y</mi></svg>"],
    ["HTML inside MathML text and in svg", `<p>${MATH}<mtext><span>a</span></mtext></math><svg><p>b</p></svg></p>`],
    ["script, style, a form with fields", "<script>alert(1)</script><style>p{}</style><form><input name=\"q\"><p>kept</p></form><p>after</p>"],
    ["comments, at the top and inside", "<!-- top --><p>a<!-- in --></p><p>b</p>"],
    ["markup hidden in raw text", "<xmp>a<b</xmp><textarea><p>t</textarea><p>&lt;b<!--c--></p><noscript><p>n</p></noscript>"],
    ["escaped markup in code is kept", "<pre><code>&lt;div&gt;&lt;/div&gt; &lt;!-- x --&gt;</code></pre>"],
    ["event handlers and popovers", '<p onclick="x()">a</p><div popover>b</div><button popovertarget="x">c</button>'],
    ["ids the page would resolve", '<p id="cookie">a</p><a name="body">b</a><h2 id="ok">c</h2>'],
    ["data: addresses", '<p><img src="data:image/png;base64,AAAA"><a href="data:text/html,x">l</a></p>'],
    ["a void element with children never parses, a custom element goes", "<p>a<br>b</p><my-el><p>inside</p></my-el>"],
    ["nothing but text", "just text"],
    ["nothing at all", ""],
    ["leading white space, then a head element", "\n  <meta charset=\"x\"><title>t</title><p>a</p>"],
    ["a frameset", "<frameset><frame src=\"x\"></frameset>"],
    ["a template", "<template><script>x</script><p>t</p></template><p>a</p>"],
  ])("%s", (_, html) => {
    const { whole, byBlocks } = bothWays(html);
    expect(byBlocks).toBe(whole);
  });

  it.each([
    ["a later piece starting with a head element", "<meta charset=\"x\">\n<p>a</p>"],
    ["a later piece starting with white space", "\n\n<p>a</p><script>x</script>"],
  ])("%s", (_, html) => {
    const { whole, byBlocks } = bothWays(html, true);
    expect(byBlocks).toBe(whole);
  });

  // The sanitiser removes <xmp> for its markup-like text and leaves its probe at that match's
  // end; a later element of text whose only match lies before that point is then kept. A kept
  // element probed in between brings the probe back to zero, in the whole walk as here.
  it.each([
    ["probe moved, nothing probed in between", "<xmp>aaaaaaaaaaaa<b</xmp><div><hr></div><p>&lt;b<!--c--></p>"],
    ["probe moved, an element of text in between", "<xmp>aaaaaaaaaaaa<b</xmp><p>plain</p><p>&lt;b<!--c--></p>"],
    ["probe moved at the end of one document", "<xmp>aaaaaaaaaaaa<b</xmp><p>plain</p>"],
  ])("the sanitiser's probe: %s", (_, html) => {
    // from the same state, twice: each way must also leave the probe where the other would
    const first = bothWays(html);
    expect(first.byBlocks).toBe(first.whole);
    const follow = "<p>&lt;b<!--c--></p>";
    DOMPurify.sanitize(html, SETTINGS);
    const afterWhole = serialised(DOMPurify.sanitize(follow, SETTINGS) as DocumentFragment);
    sanitizeToFragment(html);
    const afterBlocks = serialised(DOMPurify.sanitize(follow, SETTINGS) as DocumentFragment);
    expect(afterBlocks).toBe(afterWhole);
  });
});

describe("what is kept without the sanitiser", () => {
  // Where the HTML parser puts each kind only inside others.
  const CONTEXT: Record<string, string> = {
    caption: "<table>%</table>", colgroup: "<table>%</table>", col: "<table><colgroup>%</colgroup></table>",
    thead: "<table>%</table>", tbody: "<table>%</table>", tfoot: "<table>%</table>",
    tr: "<table><tbody>%</tbody></table>", td: "<table><tbody><tr>%</tr></tbody></table>",
    th: "<table><tbody><tr>%</tr></tbody></table>",
  };
  const VOID = ["br", "col", "hr", "img", "input", "wbr"];

  // Each trusted kind, in a place its namespace allows, with an attribute it keeps.
  it.each(TRUSTED_KINDS.map((kind) => [kind.name, kind] as const))("the sanitiser keeps %s", (name, kind) => {
    const element = VOID.includes(name) ? `<${name} class="c">` : `<${name} class="c">x</${name}>`;
    const html = kind.parentNamespace.endsWith("svg")
      ? `<svg>${element}</svg>`
      : kind.parentNamespace.endsWith("MathML")
        ? `<math>${element}</math>`
        : (CONTEXT[name] ?? "%").replace("%", element);
    const holder = document.createElement("div");
    holder.append(DOMPurify.sanitize(`<div>${html}</div>`, SETTINGS) as DocumentFragment);
    const found = holder.querySelector(".c");
    expect(found?.localName).toBe(name);
    expect(found?.namespaceURI).toBe(kind.namespace);
  });

  let calls: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    calls = vi.spyOn(DOMPurify, "sanitize");
  });
  afterEach(() => calls.mockRestore());

  const ORDINARY = [
    "# Title", "Text with *emphasis*, `code`, a [link](https://example.org \"t\") and www.example.com.",
    "- [ ] task\n- [x] done", "| a | b |\n|:-|-:|\n| 1 | 2 |", "```js\nconst x = 1; // <b>\n```",
    "Math $x^2 + \\sqrt{y}$ and a note[^1].", "$$\n\\frac{a}{b} \\overrightarrow{v}\n$$",
    "> quote\n\n1. one\n2. two", "![pic](img/a.png \"p\")", "[^1]: The note.",
  ].join("\n\n");

  it("an ordinary rendered document reaches the sanitiser not at all", () => {
    const fragment = sanitizeToFragment(createMarkdownRenderer().render(ORDINARY));
    expect(fragment.querySelectorAll("h1, .katex, .footnotes, table, .hljs-keyword, input, svg").length).toBeGreaterThan(7);
    expect(calls).not.toHaveBeenCalled();
  });

  it("only the blocks the sanitiser changes are handed to it", () => {
    const html = createMarkdownRenderer().render(`${ORDINARY}\n\n<details><summary>s</summary>x</details>\n\n<div onclick="x()">d</div>\n\nend <b>bold</b>\n`);
    const fragment = sanitizeToFragment(html);
    expect(calls).toHaveBeenCalledTimes(1);
    expect((calls.mock.calls[0][0] as Element).outerHTML).toBe('<div onclick="x()">d</div>');
    expect(serialised(fragment)).toContain("<div>d</div>");
  });
});
