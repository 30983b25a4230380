/**
 * The rows of a long Markdown table, appended without the sanitiser when their markup is
 * plain: cells holding text, entity escapes and emphasis, strong, struck-out or code runs, and
 * no attribute but a cell's alignment. Such markup has nothing the sanitiser removes or
 * changes, and the rows parse in the table's body exactly as they parse in the wrapper table
 * the sanitiser would see, so the rows are the same elements either way. Anything else (a
 * link, an image, math, a footnote reference) takes the sanitiser's path.
 */

const ALIGNS = ["", ' style="text-align:left"', ' style="text-align:center"', ' style="text-align:right"'];
const CELL_STARTS = ["td", "th"].flatMap((kind) => ALIGNS.map((align) => ({ tag: `<${kind}${align}>`, end: `</${kind}>\n` })));
const INLINE_TAGS = ["em", "strong", "s", "code"].flatMap((name) => [`<${name}>`, `</${name}>`]);
const ENTITIES = ["&amp;", "&lt;", "&gt;", "&quot;"];
const ROW_START = "<tr>\n";
const ROW_END = "</tr>\n";

/**
 * Whether `html` is plain rows: `<tr>\n`, then cells, each an opening tag (td or th, with an
 * alignment or none), cell text and the closing tag of its kind with a newline, then `</tr>\n`;
 * one row or more, nothing between them. Cell text holds no "<" but the inline tags, and no "&"
 * but the entity escapes. A scan from one "<" to the next: a regular expression nesting cells
 * in rows runs off the web view's compiled path (4 s for a 100,000-row table's rows).
 */
function arePlainRows(html: string): boolean {
  for (let at = html.indexOf("&"); at >= 0; at = html.indexOf("&", at + 1)) {
    if (!ENTITIES.some((entity) => html.startsWith(entity, at))) return false;
  }
  let at = 0;
  let rows = 0;
  while (at < html.length) {
    if (!html.startsWith(ROW_START, at)) return false;
    at += ROW_START.length;
    for (;;) {
      if (html.startsWith(ROW_END, at)) break;
      const cell = CELL_STARTS.find(({ tag }) => html.startsWith(tag, at));
      if (!cell) return false;
      at += cell.tag.length;
      for (;;) {
        at = html.indexOf("<", at);
        if (at < 0) return false;
        if (html.startsWith(cell.end, at)) break;
        const inline = INLINE_TAGS.find((tag) => html.startsWith(tag, at));
        if (!inline) return false;
        at += inline.length;
      }
      at += cell.end.length;
    }
    at += ROW_END.length;
    rows += 1;
  }
  return rows > 0;
}

/** A piece that goes on with a table's rows, split where the rows end. */
export interface RowsPiece {
  /** The rows (`<tr>` elements), as HTML. */
  rows: string;
  /**
   * The HTML from the end of the table's body on (the end of the table and what follows it),
   * or "" when the table goes on in the next piece.
   */
  after: string;
}

/**
 * The rows at the start of a piece that goes on with a table, when every one of them is
 * plain, and the rest of the piece; null when any markup in the rows needs the sanitiser.
 */
export function plainRows(html: string): RowsPiece | null {
  // Plain rows cannot hold "</tbody>" (their text has no "<" of its own): the first one ends them.
  const end = html.indexOf("</tbody>");
  const rows = end < 0 ? html : html.slice(0, end);
  return arePlainRows(rows) ? { rows, after: end < 0 ? "" : html.slice(end) } : null;
}

/** Appends plain rows (checked by `plainRows`) to the body of the table that ends `holder`. */
export function appendPlainRows(holder: ParentNode, rows: string): void {
  const table = holder.lastElementChild;
  if (!(table instanceof HTMLTableElement) || !table.tBodies.length) {
    throw new Error("the rendered document lost its place in a table");
  }
  table.tBodies[table.tBodies.length - 1].insertAdjacentHTML("beforeend", rows);
}
