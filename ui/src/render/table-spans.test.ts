import { describe, expect, it } from "vitest";
import { renderFragment } from "./index";

/** The rowspan and colspan attributes of every cell, row by row ("-" when absent). */
function spans(html: string): string[] {
  const root = document.createElement("div");
  root.append(renderFragment(html, "/d/a.md"));
  return [...root.querySelectorAll("tr")].map((row) =>
    [...row.querySelectorAll(":scope > td, :scope > th")]
      .map((cell) => `${cell.getAttribute("rowspan") ?? "-"}x${cell.getAttribute("colspan") ?? "-"}`)
      .join(" "),
  );
}

describe("table spans cut to the table's extent", () => {
  it.each([
    ["the bomb: huge spans in a two-by-two table",
      '<table><tr><td rowspan="65534" colspan="1000">a</td><td>b</td></tr><tr><td colspan="1000">c</td></tr></table>',
      ["2x2 -x-", "-x2"]],
    ["a row span ends with its row group",
      "<table><thead><tr><th rowspan=9>h</th></tr></thead><tbody><tr><td rowspan=3>a</td><td>b</td></tr><tr><td>c</td></tr></tbody></table>",
      ["1x-", "2x- -x-", "-x-"]],
    ["spans that fit are kept as written",
      "<table><tr><td colspan=2>a</td><td rowspan=2>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
      ["-x2 2x-", "-x- -x-"]],
    ["a nested table is measured on its own",
      "<table><tr><td>a</td><td>b</td><td><table><tr><td colspan=3>x</td></tr></table></td></tr></table>",
      ["-x- -x- -x-", "-x1"]],
  ])("%s", (_name, html, expected) => {
    expect(spans(html)).toEqual(expected);
  });
});
