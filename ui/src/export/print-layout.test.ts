import { afterEach, describe, expect, it, vi } from "vitest";
import { content } from "../../../tests/fixtures/export/load";
import { preparePrint } from "./print-layout";

afterEach(() => vi.restoreAllMocks());

describe("preparePrint", () => {
  it("marks formulas, tables and headings for the print rules, and restores every style exactly", () => {
    // jsdom lays nothing out: every box is 100 x 40.
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue({ width: 100, height: 40 } as DOMRect);
    const root = content(
      '<h2>Code</h2><pre style="color: red">x</pre>' +
        '<h2>Long</h2><pre>y</pre>' +
        '<p class="katex-block"><span class="katex-display"><span class="katex">m</span></span></p>' +
        "<table><tr><td>a</td><td>Supercalifragilisticexpialidocious</td></tr></table><h3>Last</h3>",
    );
    const before = root.outerHTML;
    const restore = preparePrint(root);

    const style = (selector: string) => root.querySelector(selector)!.getAttribute("style");
    expect(style("h2")).toBe("--print-keep: 40px");
    expect(style("pre")).toBe("color: red; --print-pull: 40px");
    expect(style(".katex")).toMatch(/^--print-math-em: [\d.]+$/);
    expect(style("table")).toMatch(/^--print-table-em: [\d.]+$/);
    expect([style("td"), style("td + td")]).toEqual([null, "--print-wrap: anywhere"]);
    expect(style("h3")).toBeNull();
    expect(root.classList.contains("print-measuring")).toBe(false);

    restore();
    expect(root.outerHTML).toBe(before);
  });
});
