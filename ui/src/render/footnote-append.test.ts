import MarkdownItConstructor from "markdown-it";
import footnote from "markdown-it-footnote";
import { describe, expect, it } from "vitest";
import { createMarkdownRenderer } from "./markdown";

/** The footnote plug-in as shipped, without the in-place append. */
function shippedRenderer() {
  return new MarkdownItConstructor("default", { html: true }).use(footnote);
}

const many = (n: number) =>
  Array.from({ length: n }, (_, i) => `t${i}[^${i}] ^[inline ${i}]`).join("\n") +
  "\n\n" +
  Array.from({ length: n }, (_, i) => `[^${i}]: definition ${i}${i % 3 ? "" : "\n\n    more of it"}`).join("\n");

describe("footnotes appended in place", () => {
  it.each([
    ["repeated references and an unused definition", "a[^1] b[^1] c[^n]\n\n[^1]: one\n[^n]: two\n[^u]: unused"],
    ["inline footnotes and definitions of several blocks", "a^[first] b[^x]\n\n[^x]: second\n\n    - list\n\n    > quote\n"],
    ["a definition that ends with a code block", "x[^c]\n\n[^c]: text\n\n        code\n"],
    ["definitions inside a list and a quote", "- a[^1]\n\n  [^1]: in a list\n\n> b[^2]\n>\n> [^2]: in a quote"],
    ["no footnotes at all", "# Plain\n\ntext"],
    ["300 footnotes", many(300)],
  ])("renders the same HTML as the shipped plug-in: %s", (_name, markdown) => {
    const patched = createMarkdownRenderer();
    expect(patched.render(markdown)).toBe(shippedRenderer().render(markdown));
  });

  it("leaves the token list an ordinary array for the rules that follow", () => {
    const tokens = createMarkdownRenderer().parse("a[^1]\n\n[^1]: b", {});
    expect(Object.getPrototypeOf(tokens)).toBe(Array.prototype);
    expect(tokens.concat([]) === tokens).toBe(false);
  });
});
