import { describe, expect, it } from "vitest";
import { appendPlainRows, plainRows } from "./plain-rows";
import { sanitizeToFragment } from "./sanitize";

const row = (...cells: string[]) => `<tr>\n${cells.join("")}</tr>\n`;
const td = (text: string, align?: string) => `<td${align ? ` style="text-align:${align}"` : ""}>${text}</td>\n`;

// Rows as the Markdown renderer writes them for cells without links, images or markup of
// their own.
const PLAIN = [
  ["text and alignment", row(td("1", "right"), td("render parser"), td("", "center"), td("x", "left"))],
  ["escapes", row(td("a &amp; b &lt;c&gt; &quot;q&quot; © \u00a0|"))],
  ["emphasis, strong, struck-out and code", row(td("<em>a</em> <strong>b</strong> <s>c</s> <code>&lt;d&gt;</code>"))],
  ["header cells", row(`<th>h</th>\n`)],
  ["several rows, one without cells", row(td("1")) + row() + row(td("2"))],
];

// Markup the sanitiser must see: anything with attributes of its own, elements it removes or
// changes, or text outside the cells.
const NOT_PLAIN = [
  ["a link", row(td(`<a href="other.md">x</a>`))],
  ["an image", row(td(`<img src="a.png" alt="a">`))],
  ["a script", row(td(`<script>alert(1)</script>`))],
  ["an element the sanitiser removes around allowed text", row(td(`<em onclick="x()">a</em>`))],
  ["another style", row(`<td style="color:red">a</td>\n`)],
  ["a character reference", row(td("&#x3C;script&#x3E;"))],
  ["a bare ampersand", row(td("a & b"))],
  ["text between rows", row(td("1")) + "stray\n" + row(td("2"))],
  ["a cell closed by another kind", row(`<td>a</th>\n`)],
  ["a row with attributes", `<tr class="x">\n${td("1")}</tr>\n`],
  ["no rows", ""],
  ["an unended row", `<tr>\n${td("1")}`],
];

/** The rows as the sanitiser's path builds them: the piece inside a table body of its own. */
function sanitisedRows(rows: string): string {
  const fragment = sanitizeToFragment(`<table><tbody>${rows}`, true);
  return (fragment.firstChild as HTMLTableElement).tBodies[0].innerHTML;
}

function tableWithRows(rows: string): HTMLElement {
  const content = document.createElement("div");
  content.innerHTML = "<p>before</p><table><thead><tr><th>h</th></tr></thead>\n<tbody>\n</tbody></table>";
  appendPlainRows(content, rows);
  return content;
}

describe("plain rows", () => {
  it.each(PLAIN)("%s: appended as the sanitiser would build them", (_, rows) => {
    expect(plainRows(rows)).toEqual({ rows, after: "" });
    expect(tableWithRows(rows).querySelector("tbody")!.innerHTML).toBe(`\n${sanitisedRows(rows)}`);
  });

  it.each(NOT_PLAIN)("%s: left to the sanitiser", (_, rows) => {
    expect(plainRows(rows)).toBeNull();
  });

  it("splits a piece where the table's body ends, its end and the blocks after it kept apart", () => {
    const rows = row(td("1")) + row(td("2"));
    const after = "</tbody>\n</table>\n<p>next</p>\n";
    expect(plainRows(rows + after)).toEqual({ rows, after });
    // Rows that need the sanitiser take the whole piece with them.
    expect(plainRows(row(td(`<a href="x">1</a>`)) + after)).toBeNull();
  });

  it("refuses a document whose last element is not a table with a body", () => {
    const content = document.createElement("div");
    content.innerHTML = "<table></table><p>after</p>";
    expect(() => appendPlainRows(content, row(td("1")))).toThrow("lost its place in a table");
  });

  // The rows' language, written as one regular expression: what the scan must accept exactly.
  const CELL_TEXT = String.raw`(?:[^<&]|&(?:amp|lt|gt|quot);|</?(?:em|strong|s|code)>)*`;
  const CELL = String.raw`<(t[dh])(?: style="text-align:(?:left|center|right)")?>${CELL_TEXT}</\1>\n`;
  const ROWS = new RegExp(String.raw`^(?:<tr>\n(?:${CELL})*</tr>\n)+$`);
  const TOKENS = [
    "<tr>\n", "</tr>\n", "<tr>", "<td>", "<th>", '<td style="text-align:right">', '<th style="text-align:left">',
    '<td style="text-align:top">', "</td>\n", "</th>\n", "</td>", "<em>", "</strong>", "<s>", "<code>", "<a>",
    "&amp;", "&quot;", "&", "&#60;", "<", ">", "a", " ", "\n", "é",
  ];

  it("accepts exactly the rows that the rows' grammar does, for 20,000 generated pieces", () => {
    let seed = 7;
    const random = (below: number) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) % below);
    const plain = [row(td("1", "right"), td("<em>a</em> &amp; b")), row(`<th>h</th>\n`), row()];
    let accepted = 0;
    for (let i = 0; i < 20_000; i++) {
      // Plain rows with a few tokens put in, taken out or swapped, and pure noise.
      let piece = Array.from({ length: 1 + random(3) }, () => plain[random(plain.length)]).join("");
      for (let edits = random(3); edits > 0; edits--) {
        const at = random(piece.length + 1);
        const token = TOKENS[random(TOKENS.length)];
        piece = random(2) ? piece.slice(0, at) + token + piece.slice(at) : piece.slice(0, at) + piece.slice(at + token.length);
      }
      if (i % 10 === 0) piece = Array.from({ length: random(12) }, () => TOKENS[random(TOKENS.length)]).join("");
      const expected = ROWS.test(piece) && !piece.includes("</tbody>");
      expect(plainRows(piece) !== null, JSON.stringify(piece)).toBe(expected);
      if (expected) accepted += 1;
    }
    expect(accepted).toBeGreaterThan(2_000);
  });
});
