/**
 * The rows of a long Markdown table, appended without the sanitiser when their markup is
 * plain: cells holding text, entity escapes and emphasis, strong, struck-out or code runs, and
 * no attribute but a cell's alignment. Such markup has nothing the sanitiser removes or
 * changes, and the rows parse in the table's body exactly as they parse in the wrapper table
 * the sanitiser would see, so the rows are the same elements either way. Anything else (a
 * link, an image, math, a footnote reference) takes the sanitiser's path.
 */

const CELL_TEXT = String.raw`(?:[^<&]|&(?:amp|lt|gt|quot);|</?(?:em|strong|s|code)>)*`;
const CELL = String.raw`<(t[dh])(?: style="text-align:(?:left|center|right)")?>${CELL_TEXT}</\1>\n`;
const PLAIN_ROWS = new RegExp(String.raw`^(?:<tr>\n(?:${CELL})*</tr>\n)+$`);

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
  return PLAIN_ROWS.test(rows) ? { rows, after: end < 0 ? "" : html.slice(end) } : null;
}

/** Appends plain rows (checked by `plainRows`) to the body of the table that ends `holder`. */
export function appendPlainRows(holder: ParentNode, rows: string): void {
  const table = holder.lastElementChild;
  if (!(table instanceof HTMLTableElement) || !table.tBodies.length) {
    throw new Error("the rendered document lost its place in a table");
  }
  table.tBodies[table.tBodies.length - 1].insertAdjacentHTML("beforeend", rows);
}
