import { describe, expect, it } from "vitest";
import { content, fixture } from "../../../../tests/fixtures/export/load";
import {
  all,
  bodyBlocks,
  describe as describeParagraph,
  first,
  numberingLevel,
  textOf,
  unpack,
  val,
} from "../../../../tests/fixtures/export/docx";

import { toDocx } from ".";

describe("toDocx worked example", async () => {
  const parts = await unpack(await toDocx(content(fixture("notes.html"))));
  const blocks = bodyBlocks(parts);

  it("produces the body in order with the expected paragraph properties", () => {
    const view = blocks.map((b) => (b.tagName === "w:tbl" ? "table" : describeParagraph(b)));
    const p = (style: string | null, num: string | null, left: string | null, border: boolean, text: string) => ({
      style, num, left, border, text,
    });
    expect(view).toEqual([
      p("Heading1", null, null, false, "Notes"),
      p(null, null, null, false, "Some text with x^2."),
      p("ListParagraph", "2/0", null, false, "one"),
      p("ListParagraph", "2/0", null, false, "two "),
      p("ListParagraph", "3/1", null, false, "sub"),
      p(null, null, "360", false, "\u2611  done"),
      p(null, null, "360", true, "quoted"),
      p(null, null, null, false, "let\u00a0x = 1;"),
      "table",
      p(null, null, null, false, ""),
      p(null, null, null, false, "See."),
      p(null, null, null, true, ""),
    ]);
  });

  it("numbers the lists with their own definitions; the task list gets no instance", () => {
    expect(numberingLevel(parts, "2", "0")).toMatchObject({ format: "bullet", text: "\u2022", left: "720", hanging: "360" });
    expect(numberingLevel(parts, "3", "1")).toMatchObject({
      format: "decimal", text: "%2.", left: "1440", hanging: "360", startOverride: "1",
    });
    // the writer's own bullet list, ours for the two bullet lists and the ordered list
    expect(all(parts.numbering, "w:abstractNum")).toHaveLength(4);
    expect(all(parts.numbering, "w:num")).toHaveLength(3);
  });

  it("writes the heading keep-with-next, the math run and the italic run", () => {
    expect(first(blocks[0], "w:keepNext")).toBeDefined();
    const runs = all(blocks[1], "w:r");
    expect(val(runs[1], "w:i")).toBeNull(); // present, no value
    expect(val(runs[3], "w:rFonts", "w:ascii")).toBe("Cambria Math");
    expect(first(runs[3], "w:iCs")).toBeDefined();
  });

  it("colours code by highlight class and shades the paragraph", () => {
    const code = blocks[7];
    expect(val(code, "w:shd", "w:fill")).toBe("F3F4F6");
    expect(first(code, "w:spacing")!.getAttribute("w:line")).toBe("252");
    const runs = all(code, "w:r").map((r) => [textOf(r), val(r, "w:color") ?? null, val(r, "w:sz")]);
    expect(runs).toEqual([
      ["let", "CF222E", "19"],
      ["\u00a0x = ", null, "19"],
      ["1", "0550AE", "19"],
      [";", null, "19"],
    ]);
  });

  it("builds the table with weighted widths, header fill and alignment", () => {
    const table = blocks[8];
    expect(val(table, "w:tblW", "w:w")).toBe("9000");
    expect(all(table, "w:gridCol").map((c) => c.getAttribute("w:w"))).toEqual(["5000", "4000"]);
    const [head, body] = all(table, "w:tr");
    expect(first(head, "w:tblHeader")).toBeDefined();
    expect(first(body, "w:tblHeader")).toBeUndefined();
    const headCells = all(head, "w:tc");
    expect(headCells.map((c) => val(c, "w:shd", "w:fill"))).toEqual(["F6F8FA", "F6F8FA"]);
    expect(headCells.map((c) => first(c, "w:b") !== undefined)).toEqual([true, true]);
    expect(all(body, "w:tc").map((c) => [textOf(c), val(c, "w:jc") ?? null, first(c, "w:shd") ?? null])).toEqual([
      ["apple", null, null],
      ["3", "right", null],
    ]);
    const cell = headCells[0];
    expect(val(cell, "w:tcW", "w:w")).toBe("5000");
    expect(["w:top", "w:left", "w:bottom", "w:right"].map((side) => {
      const border = first(first(cell, "w:tcBorders")!, side)!;
      return [border.getAttribute("w:val"), border.getAttribute("w:sz"), border.getAttribute("w:color")];
    })).toEqual(Array(4).fill(["single", "4", "D0D7DE"]));
    expect(["w:top", "w:left", "w:bottom", "w:right"].map((side) => first(first(cell, "w:tcMar")!, side)!.getAttribute("w:w")))
      .toEqual(["60", "100", "60", "100"]);
  });

  it("refers to footnote 1, whose paragraph starts with the footnote mark", () => {
    const ref = first(blocks[10], "w:footnoteReference")!;
    expect(ref.getAttribute("w:id")).toBe("1");
    expect(val(ref.parentElement!, "w:rStyle")).toBe("FootnoteReference");
    const note = all(parts.footnotes, "w:footnote").find((f) => f.getAttribute("w:id") === "1")!;
    const [mark, text] = all(note, "w:r");
    expect(first(mark, "w:footnoteRef")).toBeDefined();
    expect(val(mark, "w:rStyle")).toBe("FootnoteReference");
    expect(textOf(text)).toBe("Note. ");
    expect(first(note, "w:pStyle")).toBeUndefined();
  });

  it("draws the footnote separator rule and sets the defaults and creator", () => {
    const rule = first(first(blocks[11], "w:pBdr")!, "w:bottom")!;
    expect([rule.getAttribute("w:sz"), rule.getAttribute("w:color"), rule.getAttribute("w:space")]).toEqual(["6", "D0D7DE", "1"]);
    const defaults = first(parts.styles, "w:docDefaults")!;
    expect(val(defaults, "w:rFonts", "w:eastAsia")).toBe("Calibri");
    expect(val(defaults, "w:sz")).toBe("22");
    expect(val(defaults, "w:szCs")).toBe("22");
    const spacing = first(defaults, "w:spacing")!;
    expect([spacing.getAttribute("w:after"), spacing.getAttribute("w:line"), spacing.getAttribute("w:lineRule")])
      .toEqual(["120", "276", "auto"]);
    expect(first(parts.core, "dc:creator")!.textContent).toBe("Orvelle");
    expect(first(parts.core, "dc:title")).toBeUndefined();
  });
});
