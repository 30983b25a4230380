/**
 * Pieces that go on inside the block that ended the piece before them: the rows of a long
 * table, the items of a long list (see pieces.ts). Such a piece is parsed after start tags that
 * put the parser where it stands in the whole document (inside the table's body, inside a list
 * of the same kind: an end tag of the other kind would not close it), and the rows or items
 * then join the real block: the same elements the whole document gives.
 */
import type { Piece } from "./pieces";

type Continued = NonNullable<Piece["continues"]>;

const KINDS: Record<Continued, readonly string[]> = { table: ["table"], list: ["ul", "ol"] };

/** The block that ends `holder`, which a piece goes on inside; an error when it is not there. */
export function continuedBlock(holder: ParentNode, continues: Continued): Element {
  const block = holder.lastElementChild;
  if (!block || !KINDS[continues].includes(block.localName) || (continues === "table" && !tableBody(block))) {
    throw new Error(`the rendered document lost its place in a ${continues}`);
  }
  return block;
}

function tableBody(table: Element, which: "first" | "last" = "last"): HTMLTableSectionElement | undefined {
  const bodies = (table as HTMLTableElement).tBodies;
  return bodies[which === "first" ? 0 : bodies.length - 1];
}

/** The HTML to sanitise for a piece that goes on inside `block`. */
export function withOpening(block: Element, html: string): string {
  return (block.localName === "table" ? "<table><tbody>" : `<${block.localName}>`) + html;
}

/**
 * Appends a sanitised piece (parsed with its opening) to the block it goes on inside: the rows
 * or items parsed inside the opening join that block's, whatever followed them inside the
 * opening (a table's end) joins the block, and the rest of the fragment (the blocks after it)
 * goes on to `gathered`.
 */
export function appendContinuation(block: Element, fragment: DocumentFragment, gathered: DocumentFragment): void {
  const first = fragment.firstChild;
  const table = block.localName === "table";
  const parsed = first instanceof Element && first.localName === block.localName ? first : null;
  const inside = parsed && (table ? tableBody(parsed, "first") : parsed);
  if (!parsed || !inside) throw new Error(`the rendered document lost its place in a ${table ? "table" : "list"}`);
  (table ? tableBody(block)! : block).append(...inside.childNodes);
  if (inside !== parsed) block.append(...[...parsed.childNodes].filter((node) => node !== inside));
  parsed.remove();
  gathered.append(fragment);
}

/** Rows or items held off the page for the block that ends the shown document. */
export interface HeldTail {
  /** The shown block. */
  block: Element;
  /** An empty block of its kind (a table with a body), in `holder`, which the pieces go on inside. */
  standIn: Element;
  holder: DocumentFragment;
}

/**
 * A stand-in for the block that ends `content`, when it is one that pieces go on inside;
 * otherwise null (and the piece's check reports the lost place).
 */
export function holdTail(content: ParentNode): HeldTail | null {
  const block = content.lastElementChild;
  const table = block?.localName === "table";
  if (!block || !Object.values(KINDS).flat().includes(block.localName) || (table && !tableBody(block))) return null;
  const standIn = document.createElement(block.localName);
  if (table) standIn.append(document.createElement("tbody"));
  const holder = document.createDocumentFragment();
  holder.append(standIn);
  return { block, standIn, holder };
}

/**
 * Moves what the stand-in gathered into the shown block, where it would have gone piece by
 * piece: the rows of its (first) body to the shown block's last body, and whatever followed them
 * after it.
 */
export function joinTail({ block, standIn }: HeldTail): void {
  if (block.localName === "table") {
    const body = tableBody(standIn, "first")!;
    moveChildren(body, tableBody(block)!);
    body.remove();
  }
  moveChildren(standIn, block);
}

/** Appends `from`'s children to `to`, in runs: a call's arguments are bounded, and a tail holds thousands of rows. */
function moveChildren(from: Element, to: Element): void {
  const nodes = [...from.childNodes];
  for (let start = 0; start < nodes.length; start += 4096) to.append(...nodes.slice(start, start + 4096));
}
