import { describe, expect, it } from "vitest";
import { createMarkdownRenderer } from "./markdown";
import { renderPieces, type Piece } from "./pieces";
import { afterHead, HEAD_START_LENGTH, tableHeadStart } from "./table-head-start";

const md = createMarkdownRenderer();

function table(rows: number, cell = (n: number) => `row *${n}*`): string {
  const lines = ["| # | text |", "|--:|---|"];
  for (let n = 1; n <= rows; n++) lines.push(`| ${n} | ${cell(n)} |`);
  return lines.join("\n") + "\n";
}

/** Rows enough to run well past the start that is parsed ahead. */
const LONG = Math.ceil((3 * HEAD_START_LENGTH) / "| 100 | row *100* |\n".length);
const INTRO = "# Title\n\nA paragraph with [a link](a.md) and `code`.\n\n";

/** What the parse hands the page: the head, if any, then the whole document's pieces after it. */
function pieces(text: string): { head: string | null; pieces: Piece[] } {
  const out: Piece[] = [];
  const head = tableHeadStart(md, text);
  let emit: (piece: Piece) => void = (piece) => void out.push(piece);
  if (head) {
    out.push({ html: head });
    emit = afterHead(head, emit);
  }
  renderPieces(md, text, emit, { first: 1024, rest: 1024 });
  return { head, pieces: out };
}

describe("the first rows of a long table, before the whole document", () => {
  it.each([
    ["a document opening with a long table", table(LONG)],
    ["a heading and a paragraph before it", INTRO + table(LONG)],
    ["blocks after the table", INTRO + table(LONG) + "\nAfter it.\n"],
  ])("%s: the head, then the rest, make the one-pass HTML", (_, text) => {
    const { head, pieces: all } = pieces(text);
    expect(head).toMatch(/<\/tr>\n$/);
    expect(all.map((piece) => piece.html).join("")).toBe(md.render(text));
    // Everything after the head goes on inside the table.
    expect(all[1].continues).toBe("table");
  });

  it("works where the table ends right at the start's cut", () => {
    // The table's last row is the start's last line: the rest begins with the table's end.
    // A heading ends the table without a blank line between them.
    const document = (rows: number) => table(rows) + "# After the table\n\n".repeat(600);
    let rows = 1;
    while (rows < LONG && !tableHeadStart(md, document(rows))) rows++;
    const { pieces: all } = pieces(document(rows));
    expect(all[1].html).toMatch(/^<\/tbody>\n<\/table>\n/);
    expect(all.map((piece) => piece.html).join("")).toBe(md.render(document(rows)));
  });

  it.each([
    ["a short document", table(20)],
    ["a link reference defined anywhere", table(LONG) + "\n[ref]: https://example.org\n"],
    ["a footnote defined anywhere", table(LONG) + "\n[^1]: note\n"],
    ["raw HTML before the table", "<div>\n\nx\n\n</div>\n\n" + table(LONG)],
    ["a code block before the table", "```js\nlet a;\n```\n\n" + table(LONG)],
    ["math in a cell", table(LONG, (n) => `$x^${n}$`)],
    ["raw HTML in a cell", table(LONG, (n) => `<b>${n}</b>`)],
    ["a table that ends before the cut", table(10) + "\n" + "Paragraph.\n\n".repeat(1000)],
    ["a table without body rows", table(0) + "\n" + "Paragraph.\n\n".repeat(1000)],
  ])("no head start for %s", (_, text) => {
    expect(tableHeadStart(md, text)).toBeNull();
  });

  it("refuses pieces that do not begin with the head sent", () => {
    const emit = afterHead("<table>\n<tr>1</tr>\n", () => {});
    expect(() => emit({ html: "<table>\n<tr>2</tr>\n" })).toThrow("came out otherwise");
  });
});
