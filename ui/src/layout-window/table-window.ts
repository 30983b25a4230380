/**
 * A table too long to lay out whole, shown by a stand-in. The web view lays a table out as one
 * grid: 100,000 rows cost it 5 s and 1.6 GB of boxes, and any change to the table (a style rule
 * that picks rows out, even one spacer's height) restyles or lays out all of its rows again. So
 * the real table, its DOM exactly as rendered, stays out of layout (assigned to no slot), and the
 * layout window's shadow tree shows in its place a stand-in table: a copy of its head, copies of
 * the rows near the view, and two spacer rows holding the room of the others. Which rows are
 * copied is a `BlockWindow` over the rows, so it follows the scroll position as the document's
 * window follows its blocks. Column widths are fixed from a sample of rows spread over the whole
 * table, so they do not change as other rows come in.
 *
 * Only tables whose rows are plain text (cells with emphasis or code runs, no links, images, ids
 * or inputs) are shown this way: the copies stand for their rows on screen, and nothing in such
 * a row is a target that links, the outline or a click could need the real element for.
 */
import { BlockWindow } from "./block-window";
import { heightsBetween, type ViewFrame } from "./view-frame";
import type { BlockRange } from "./window";

/**
 * Body rows from which a table is shown by a stand-in (laid out whole: ~0.25 s and 100 MB).
 * An object so that tests can lower it.
 */
export const TABLE_WINDOW = { rows: 5000 };
/** The elements a plain row may hold. */
const PLAIN_TAGS = ["tr", "td", "th", "em", "strong", "s", "code"];
/** Anything a plain row may not hold. */
const NOT_PLAIN = `:not(${PLAIN_TAGS.join(", ")}), [id], [name]`;
/** Rows spread over the table whose widest cells fix the columns' widths. */
const WIDTH_SAMPLE = 400;

/** Whether a top-level block is a table long enough for a stand-in and plain enough for copies. */
export function isWindowable(block: Element): block is HTMLTableElement {
  if (!(block instanceof HTMLTableElement) || block.tBodies.length !== 1 || !block.tHead) return false;
  if (block.childElementCount !== 2 || block.caption) return false;
  const body = block.tBodies[0];
  if (body.childElementCount < TABLE_WINDOW.rows || body.rows.length !== body.childElementCount) return false;
  // Counted by the engine, tag by tag: a walk over half a million elements in script is slower.
  const all = body.getElementsByTagName("*").length;
  const plain = PLAIN_TAGS.reduce((sum, tag) => sum + body.getElementsByTagName(tag).length, 0);
  return all === plain && body.querySelector("[id], [name]") === null;
}

/** Whether a row added to a table shown by a stand-in is plain too. */
export function isPlainRow(row: Element): boolean {
  return row.localName === "tr" && !row.hasAttribute("id") && row.querySelector(NOT_PLAIN) === null;
}

/** The index of a node among its parent's children. */
function childIndex(node: Node): number {
  let index = 0;
  for (let sibling = node.previousSibling; sibling; sibling = sibling.previousSibling) index++;
  return index;
}

function spacerRow(columns: number): { row: HTMLTableRowElement; cell: HTMLTableCellElement } {
  const row = document.createElement("tr");
  row.setAttribute("aria-hidden", "true");
  const cell = document.createElement("td");
  cell.colSpan = columns;
  cell.style.cssText = "height: 0px; padding: 0; border: 0";
  row.append(cell);
  return { row, cell };
}

export class TableWindow {
  /** What the shadow tree shows in the table's place. */
  readonly element: HTMLElement;
  private readonly standIn: HTMLTableElement;
  private readonly head: HTMLTableSectionElement;
  private readonly body = document.createElement("tbody");
  private readonly before: ReturnType<typeof spacerRow>;
  private readonly after: ReturnType<typeof spacerRow>;
  private readonly realBody: HTMLTableSectionElement;
  private readonly rows: Element[];
  private readonly rowIndex: Map<Element, number>;
  /** The copies of the rows in [shown.first, shown.end), in order. */
  private copies: Element[] = [];
  private shown: BlockRange = { first: 0, end: 0 };
  private readonly window: BlockWindow;
  /** The rows there were when the columns' widths were last fixed (0: never). */
  private fittedRows = 0;
  private complete = false;

  constructor(
    readonly table: HTMLTableElement,
    frame: ViewFrame,
    /** Called after other rows were copied in (their old copies are gone). */
    private readonly moved: () => void,
  ) {
    this.realBody = table.tBodies[0];
    this.rows = [...this.realBody.children];
    this.rowIndex = new Map(this.rows.map((row, index) => [row, index]));
    this.standIn = table.cloneNode(false) as HTMLTableElement;
    this.head = table.tHead!.cloneNode(true) as HTMLTableSectionElement;
    const columns = Math.max(1, this.head.rows[0]?.cells.length ?? 1);
    this.before = spacerRow(columns);
    this.after = spacerRow(columns);
    this.body.append(this.before.row, this.after.row);
    this.standIn.append(this.head, this.body);
    // The class brings the document's rules for tables; the wrapper itself adds no room.
    this.element = document.createElement("div");
    this.element.className = "markdown-body";
    this.element.style.cssText = "max-width: none; margin: 0; padding: 0";
    this.element.append(this.standIn);
    const facts = this.rows.map((row) => ({ kind: "tr", textLength: row.textContent?.length ?? 0 }));
    // The rows' side of the window: what laying out, measuring and scrolling mean for the copies.
    this.window = new BlockWindow(facts, {
      show: (range, before, after) => this.showRows(range, before, after),
      measure: (range) =>
        heightsBetween(this.copies.slice(range.first - this.shown.first, range.end - this.shown.first), this.after.row),
      screenTop: (index) => this.copies[index - this.shown.first].getBoundingClientRect().top,
      // Measured from the first row's top (the before-spacer's top).
      view: () => frame.view(this.before.row),
      viewScreenTop: () => frame.screenTop(),
      scrollBy: (delta) => frame.scrollBy(delta),
    });
  }

  get rowCount(): number {
    return this.rows.length;
  }

  /** The stand-in was put on the page (or is on it and the view moved): copies the rows in view. */
  follow(): void {
    this.fitWhenDue();
    this.window.follow();
  }

  /** Copies in the row holding a node of the real table (and the rows around it). */
  reveal(node: Node): void {
    const row = this.rowOf(node);
    if (row !== undefined) {
      this.fitWhenDue();
      this.window.reveal(row);
    }
  }

  /** Copies in the last rows (the End key). */
  revealEnd(): void {
    this.fitWhenDue();
    this.window.reveal(this.rows.length - 1);
  }

  /**
   * Takes in the rows the real table gained at its end while it arrives (their room is the
   * after-spacer's); false when one of them is not plain, and the stand-in cannot show them.
   */
  catchUp(): boolean {
    const fresh: Element[] = [];
    for (let row = this.rows[this.rows.length - 1].nextElementSibling; row; row = row.nextElementSibling) {
      if (!isPlainRow(row)) return false;
      fresh.push(row);
    }
    for (const row of fresh) {
      this.rowIndex.set(row, this.rows.length);
      this.rows.push(row);
    }
    if (fresh.length) this.window.append(fresh.map((row) => ({ kind: "tr", textLength: row.textContent?.length ?? 0 })));
    return true;
  }

  /** The table is complete: its columns are fitted to a sample of all its rows. */
  completed(): void {
    this.complete = true;
    this.fitWhenDue();
  }

  /** The rows' heights changed (zoom, fonts, the column's width): measured again. */
  remeasure(): void {
    this.window.remeasure();
  }

  /**
   * The node on screen that stands for a node of the real table: itself copied in its row's copy
   * (or the head's), or nothing while its row is not copied in.
   */
  shownNode(node: Node): Node | undefined {
    if (node === this.table) return this.standIn;
    if (node === this.realBody) return this.body;
    const path: number[] = [];
    let at: Node = node;
    let copy: Node | undefined;
    for (;;) {
      const parent = at.parentNode;
      if (!parent) return undefined;
      if (parent === this.realBody) {
        const index = this.rowIndex.get(at as Element);
        copy = index !== undefined && index >= this.shown.first && index < this.shown.end
          ? this.copies[index - this.shown.first]
          : undefined;
        break;
      }
      if (parent === this.table && at === this.table.tHead) {
        copy = this.head;
        break;
      }
      path.push(childIndex(at));
      at = parent;
    }
    for (let i = path.length - 1; copy && i >= 0; i--) copy = copy.childNodes[path[i]];
    return copy;
  }

  /** The row of the real table holding a node, if it is in a body row. */
  private rowOf(node: Node): number | undefined {
    let at: Node | null = node;
    while (at && at.parentNode !== this.realBody) at = at.parentNode;
    return at ? this.rowIndex.get(at as Element) : undefined;
  }

  /** Columns are fitted again each time the table has doubled since (while it arrives), and once complete. */
  private fitWhenDue(): void {
    const due = this.rows.length >= this.fittedRows * 2 || (this.complete && this.fittedRows !== this.rows.length);
    if (due && this.element.isConnected) this.fitColumns();
  }

  /**
   * Fixes every column's width to the widest cell among the head and a sample of rows spread
   * over the table: laid out with the copies in view only, the columns would follow whichever
   * rows are copied in.
   */
  private fitColumns(): void {
    this.fittedRows = this.rows.length;
    this.standIn.querySelector(":scope > colgroup")?.remove();
    this.standIn.style.cssText = "";
    this.element.style.overflowX = "";
    const step = Math.max(1, Math.floor(this.rows.length / WIDTH_SAMPLE));
    const sample: Node[] = [];
    for (let index = 0; index < this.rows.length; index += step) sample.push(this.rows[index].cloneNode(true));
    // The last row too: where numbers count up, it holds the longest.
    sample.push(this.rows[this.rows.length - 1].cloneNode(true));
    const kept = [...this.body.childNodes];
    this.body.replaceChildren(...sample);
    const widths = [...(this.head.rows[0]?.cells ?? [])].map((cell) => cell.getBoundingClientRect().width);
    this.body.replaceChildren(...kept);
    if (!widths.length || widths.some((width) => !(width > 0))) return;
    const columns = document.createElement("colgroup");
    for (const width of widths) {
      const column = document.createElement("col");
      column.style.width = `${width}px`;
      columns.append(column);
    }
    this.standIn.prepend(columns);
    // A laid-out table of its own (the document's tables are blocks around an anonymous one, where
    // a fixed layout does not reach), scrolling sideways in the wrapper as theirs do in themselves.
    const width = widths.reduce((sum, column) => sum + column, 0) + this.standIn.clientLeft;
    this.standIn.style.cssText = `display: table; table-layout: fixed; width: ${width}px; max-width: none`;
    this.element.style.overflowX = "auto";
  }

  /** Puts exactly the copies of rows [first, end) between the spacers, keeping those still in it. */
  showRows(range: BlockRange, before: number, after: number): void {
    this.before.cell.style.height = `${before}px`;
    this.after.cell.style.height = `${after}px`;
    if (range.first === this.shown.first && range.end === this.shown.end) return;
    const keptFirst = Math.max(range.first, this.shown.first);
    const keptEnd = Math.min(range.end, this.shown.end);
    const kept = keptFirst < keptEnd ? this.copies.slice(keptFirst - this.shown.first, keptEnd - this.shown.first) : [];
    for (const [offset, copy] of this.copies.entries()) {
      const index = this.shown.first + offset;
      if (index < keptFirst || index >= keptEnd) copy.remove();
    }
    const copyOf = (first: number, end: number) => this.rows.slice(first, end).map((row) => row.cloneNode(true) as Element);
    const above = kept.length ? copyOf(range.first, keptFirst) : [];
    const below = kept.length ? copyOf(keptEnd, range.end) : copyOf(range.first, range.end);
    this.before.row.after(...above);
    this.after.row.before(...below);
    this.copies = [...above, ...kept, ...below];
    this.shown = { ...range };
    this.moved();
  }
}
