import { describe, expect, it } from "vitest";
import { MAX_FORMULA_NODES, formulaNodeLimit } from "./math-bounds";
import { renderFragment } from "./index";

function render(markdown: string): HTMLElement {
  const root = document.createElement("div");
  root.append(renderFragment(markdown, "/d/a.md"));
  return root;
}

const ORDINARY = String.raw`\begin{pmatrix} a_{11} & \cdots & a_{1n} \\ \vdots & \ddots & \vdots \\ a_{m1} & \cdots & a_{mn} \end{pmatrix} \iff \forall x \in \mathbb{R}: f(x) \neq 0 \implies x \bmod 2 \operatorname{lim\,sup}_{n\to\infty} \boxed{\dfrac{1}{2}} \ldots \xrightarrow{abc}`;

const TOO_COSTLY = /^ParseError: KaTeX parse error: the formula (is too large to typeset \(more than \d+ parts\)|expands too far \(more than \d+ tokens\))/;

describe("bounded formulas", () => {
  it.each([
    // Minutes of layout (and gigabytes) each without the bound.
    ["900 expansions of a long macro", `\\def\\a{${"x^2+".repeat(25)}}` + "\\a".repeat(900)],
    ["expansions of a 400-character body", `\\def\\a{${"x".repeat(400)}}` + "\\a".repeat(900)],
    ["a formula too large in itself", "x".repeat(25_000)],
    ["nested macros", `\\def\\a{xxxxxxxxxx}\\def\\b{\\a\\a\\a\\a\\a\\a\\a\\a\\a\\a}\\def\\c{\\b\\b\\b\\b\\b\\b\\b\\b\\b\\b}` + "\\c".repeat(8)],
  ])("%s: KaTeX's error rendering, inline and as a block", (_name, tex) => {
    const root = render(`$${tex}$\n\n$$\n${tex}\n$$`);
    const errors = root.querySelectorAll(".katex-error");
    expect(errors).toHaveLength(2);
    for (const error of errors) {
      expect(error.textContent).toMatch(TOO_COSTLY);
      expect(error.getAttribute("title")).toBe(tex);
    }
    expect(root.querySelector(".katex")).toBeNull();
  });

  // Twenty dense formulas in one take a second or two, far more on a loaded machine.
  it("typesets ordinary formulas, long ones and ones that use macros", () => {
    const twenty = Array.from({ length: 20 }, () => ORDINARY).join(" + ");
    const withMacros = String.raw`\def\R{\mathbb{R}}\def\norm#1{\left\lVert#1\right\rVert} \norm{x}_\R + \norm{y}_\R = \R^n`;
    const root = render(`$${ORDINARY}$\n\n$$\n${twenty}\n$$\n\n$${withMacros}$`);
    expect(root.querySelectorAll(".katex")).toHaveLength(3);
    expect(root.querySelector(".katex-error")).toBeNull();
  }, 60_000);

  it.each([
    ["endless self-expansion", "\\def\\a{\\a\\a}\\a", TOO_COSTLY],
    ["a loop of empty macros (KaTeX's own expansion limit)", "\\def\\a{}" + "\\a".repeat(1_001), /Too many expansions/],
  ])("refuses %s", (_name, tex, message) => {
    expect(render(`$${tex}$`).querySelector(".katex-error")?.textContent).toMatch(message);
  });

  it("caps sizes written in TeX at 100 em", () => {
    const rule = render("$\\rule{5000em}{1em}$").querySelector(".rule");
    expect(rule?.getAttribute("style")).toMatch(/border-right-width: ?100em/);
  });

  it.each([
    ["", 1_000],
    ["x".repeat(100), 4_000],
    ["x".repeat(10_000), MAX_FORMULA_NODES],
  ])("the node limit grows with the source and is capped (%#)", (source, limit) => {
    expect(formulaNodeLimit(source)).toBe(limit);
  });
});
