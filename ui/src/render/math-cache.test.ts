import { describe, expect, it, vi } from "vitest";
import { MATH_LIMITS, boundedKatex } from "./math-bounds";
import { withFormulaCache } from "./math-cache";

/** What the math plug-in hands over: its options (the library among them) and the display mode. */
const options = (displayMode: boolean) => ({ katex: boundedKatex, ...MATH_LIMITS, displayMode }) as object;

function outcome(render: () => string): string {
  try {
    return render();
  } catch (error) {
    return `error: ${String(error)}`;
  }
}

describe("typeset formulas kept by source and options", () => {
  const cached = withFormulaCache(boundedKatex);

  it.each([
    ["an ordinary formula", String.raw`\frac{a}{b} + \sqrt{x_1^2}`],
    ["an environment that typesets as a block inline too", String.raw`\begin{align} a &= b \end{align}`],
    ["a formula defining a macro", String.raw`\def\R{\mathbb{R}} \R^n`],
    ["a global definition, which must not reach the next formula", String.raw`\gdef\Q{\mathbb{Q}} \Q`],
    ["the macro used without its definition", String.raw`\Q + \R`],
    ["a syntax error", String.raw`\frac{a}{`],
    ["a formula refused as too costly", `\\def\\a{${"x".repeat(400)}}` + "\\a".repeat(900)],
    ["text outside the Basic Multilingual Plane", "\\text{𝒜 é 中}"],
  ])("%s: the same outcome as without the cache, each time, in either display mode", (_name, source) => {
    for (const displayMode of [false, true, false, true]) {
      const expected = outcome(() => boundedKatex.renderToString(source, options(displayMode)));
      expect(outcome(() => cached.renderToString(source, options(displayMode)))).toBe(expected);
    }
  });

  it("typesets a repeated formula once, and again for another mode or other options", () => {
    const renderToString = vi.fn(boundedKatex.renderToString);
    const katex = withFormulaCache({ ...boundedKatex, renderToString });
    for (let i = 0; i < 3; i++) katex.renderToString("x^2", options(false));
    katex.renderToString("x^2", options(true));
    katex.renderToString("x^2", { ...options(true), maxSize: 5 } as object);
    expect(renderToString).toHaveBeenCalledTimes(3);
    expect(katex.renderToString("x^2", options(true))).not.toBe(katex.renderToString("x^2", options(false)));
  });

  it("tries a refused formula again rather than keeping the refusal", () => {
    const renderToString = vi.fn(boundedKatex.renderToString);
    const katex = withFormulaCache({ ...boundedKatex, renderToString });
    for (let i = 0; i < 2; i++) expect(() => katex.renderToString("\\frac{", options(false))).toThrow(/KaTeX parse error/);
    expect(renderToString).toHaveBeenCalledTimes(2);
  });

  it("starts again empty past its limit, with the same outcomes", () => {
    const renderToString = vi.fn(boundedKatex.renderToString);
    const katex = withFormulaCache({ ...boundedKatex, renderToString }, 1000);
    const sources = ["a", "b", "c", "a", "b", "c"];
    const html = sources.map((source) => katex.renderToString(source, options(false)));
    expect(html).toEqual(sources.map((source) => boundedKatex.renderToString(source, options(false))));
    // each formula's HTML and key are about 450 code units: the cache never holds all three
    expect(renderToString.mock.calls.length).toBeGreaterThan(3);
  });
});
