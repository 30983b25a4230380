import { describe, expect, it } from "vitest";
import { renderFragment } from "./index";

// Inputs that stress the parser's nesting limit and its delimiter handling. They must render
// (bounded, not necessarily prettily) without throwing.
const INPUTS: [name: string, markdown: string, selector: string, atLeast: number][] = [
  ["10,000 nested quotes", "> ".repeat(10_000) + "x", "blockquote", 1],
  ["10,000 nested bullet lists", "- ".repeat(10_000) + "x", "ul", 1],
  ["10,000 nested ordered lists", "1. ".repeat(10_000) + "x", "ol", 1],
  ["1,000 broken formulas", "$\\frac{1}$ ".repeat(1_000), ".katex-error", 1_000],
  ["unclosed emphasis", "*a **b ".repeat(5_000), "p", 1],
  ["alternating emphasis markers", "a*".repeat(5_000) + "b_".repeat(5_000), "p", 1],
  ["unbalanced brackets", "[".repeat(5_000) + "](".repeat(5_000), "p", 1],
  ["unclosed inline footnotes", "^[".repeat(5_000), "p", 1],
  ["a lone run of dollar signs", "$".repeat(10_000) + "x", "p", 1],
];

// Each input takes seconds to render in jsdom on a loaded machine: an explicit, generous bound.
const RENDER_BUDGET_MS = 60_000;

describe("pathological input", () => {
  it.each(INPUTS)("%s renders", (_name, markdown, selector, atLeast) => {
    const root = document.createElement("div");
    root.append(renderFragment(markdown, "/tmp/a.md"));
    expect(root.querySelectorAll(selector).length).toBeGreaterThanOrEqual(atLeast);
    // markdown-it's nesting limit keeps the tree shallow however deep the source goes
    let depth = 0;
    for (let node: Element | null = root; node; node = node.lastElementChild) depth++;
    expect(depth).toBeLessThan(250);
  }, RENDER_BUDGET_MS);
});
