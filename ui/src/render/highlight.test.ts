import { afterEach, describe, expect, it, vi } from "vitest";
import { DOCUMENT_BUDGET_MS, MAX_HIGHLIGHTED_LENGTH, highlightCode, resetHighlightBudget } from "./highlight";
import { renderFragment } from "./index";

function codeBlocks(markdown: string): Element[] {
  const root = document.createElement("div");
  root.append(renderFragment(markdown, "/d/a.md"));
  return [...root.querySelectorAll("pre > code")];
}

const fence = (language: string, code: string) => "```" + language + "\n" + code + "\n```";

describe("bounded highlighting", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    // Minutes of back-tracking each without the bound.
    ["ini", "1e".repeat(20_000)],
    ["csharp", Array.from({ length: 8_000 }, (_, i) => `word${i}`).join(" ")],
    ["typescript", "x".repeat(MAX_HIGHLIGHTED_LENGTH + 1)],
  ])("a %s block over the length bound stays plain escaped code", (language, code) => {
    const [block] = codeBlocks(fence(language, code + "<b>"));
    expect(block.className).toBe(`language-${language}`);
    expect(block.children).toHaveLength(0);
    expect(block.textContent).toBe(code + "<b>\n");
  });

  it("a block at the bound is still highlighted", () => {
    const code = "const a = 1;" + " ".repeat(MAX_HIGHLIGHTED_LENGTH - 13);
    expect(highlightCode(code + "\n", "js")).toContain('<span class="hljs-keyword">const</span>');
  });

  it("once the document budget is spent, later blocks stay plain; the next document starts afresh", () => {
    // A clock that moves a whole budget on while each block is highlighted.
    let now = 0;
    vi.spyOn(performance, "now").mockImplementation(() => (now += DOCUMENT_BUDGET_MS));
    const blocks = codeBlocks([1, 2, 3].map((n) => fence("js", `const a${n} = 1;`)).join("\n\n"));
    expect(blocks.map((code) => code.querySelector(".hljs-keyword")?.textContent ?? null)).toEqual(["const", null, null]);
    resetHighlightBudget();
    expect(highlightCode("const b = 1;", "js")).toContain("hljs-keyword");
  });
});
