/**
 * The rendered HTML of a document in pieces, in document order, so that the page can sanitise
 * and insert it a little at a time. The document's blocks come from the parser one at a time
 * (see block-by-block.ts: link references, footnote numbers and everything else that reaches
 * across the document come out as in one pass) and are rendered as they come, packed into
 * pieces cut only where the HTML parser reads the pieces exactly as it reads the whole.
 * The pieces put together are the one-pass HTML, character for character.
 *
 * Long Markdown tables and lists are the blocks cut inside: a table's rows, or a list's items,
 * go on in the next pieces, which the page appends to the table's body or to the list (see
 * `Piece.continues`).
 */
import type { MarkdownIt, Token } from "markdown-it";
import { opensList, parseBlockByBlock, topItemEnds } from "./block-by-block";
import { RawHtmlBalance } from "./raw-html";

export interface Piece {
  html: string;
  /**
   * The piece starts inside the block that ended the piece before it: with rows of that
   * table's body, or with items of that list.
   */
  continues?: "table" | "list";
}

export interface PieceSizes {
  /** The first piece is small, so that the first screen shows at once. */
  first: number;
  /** The HTML length, in code units, after which a piece ends at the next cut. */
  rest: number;
}

export const PIECE_SIZES: PieceSizes = { first: 8 * 1024, rest: 8 * 1024 };

type Tokens = Token[];

/** The raw HTML of tokens (blocks and inline), in order. */
function* rawHtml(tokens: Tokens): Generator<string> {
  for (const token of tokens) {
    if (token.type === "html_block") yield token.content;
    for (const child of token.children ?? []) {
      if (child.type === "html_inline") yield child.content;
    }
  }
}

function someRawHtml(tokens: Tokens, test: (html: string) => boolean): boolean {
  for (const html of rawHtml(tokens)) if (test(html)) return true;
  return false;
}

/**
 * A frameset in the body replaces it, but only while nothing came before it in the document;
 * a piece that starts with one would be read as the start of a document.
 */
const FRAMESET = /<frameset/i;

/**
 * Raw HTML naming the end of a list item or a list. Such an end tag may close the list's own
 * elements (the parser ignores it only where nothing of its name is open), so the items after
 * it may not belong where a fresh parse would put them.
 */
const LIST_END_TAG = /<\/(?:li|ul|ol)[\t\n\f\r />]/i;

/** Where the rows of a table block's body end (exclusive). */
function bodyRowEnds(tokens: Tokens): number[] {
  const ends: number[] = [];
  let inBody = false;
  tokens.forEach(({ type }, index) => {
    if (type === "tbody_open") inBody = true;
    else if (type === "tbody_close") inBody = false;
    else if (inBody && type === "tr_close") ends.push(index + 1);
  });
  return ends;
}

/** The parts of a block between which a piece may end, and what a piece after such a cut continues. */
interface InnerParts {
  continues: NonNullable<Piece["continues"]>;
  /**
   * Where the parts of these tokens of the block end (exclusive), in order, the last one at
   * their end. A list comes from the parser in runs of whole items, its end with the last one.
   */
  ends(tokens: Tokens): number[];
  /**
   * Whether a piece may end after this part, its raw HTML already followed by the balance;
   * asked after every part, in order.
   */
  mayCutAfter(part: Tokens, balance: RawHtmlBalance): boolean;
}

/**
 * How a block may be cut inside, or null when it may not. A table without raw HTML may be cut
 * between the rows of its body: a fresh parse of rows inside a table body reads them as the
 * whole does, and raw HTML in a cell could reach into the table's structure. A list may be cut
 * between its items wherever its raw HTML so far is closed again and names no list's end: the
 * parser is then inside the list with nothing else open, as a fresh parse of items inside a
 * list is.
 */
function innerParts(block: Tokens): InnerParts | null {
  if (block[0].type === "table_open" && !someRawHtml(block, () => true)) {
    return {
      continues: "table",
      ends: (tokens) => [...bodyRowEnds(tokens).slice(0, -1), tokens.length],
      mayCutAfter: () => true,
    };
  }
  if (opensList(block[0])) {
    let listEndNamed = false;
    return {
      continues: "list",
      // not between the last item and the list's end
      ends: (tokens) => [...topItemEnds(tokens).filter((end) => end < tokens.length - 1), tokens.length],
      mayCutAfter(part, balance) {
        listEndNamed ||= someRawHtml(part, (html) => LIST_END_TAG.test(html));
        return !listEndNamed && balance.closed;
      },
    };
  }
  return null;
}

/**
 * Renders a document's Markdown into pieces. `emit` gets each piece as soon as it is complete,
 * the first one once the document's first blocks are parsed; the last one may be shorter than
 * the sizes say.
 */
export function renderPieces(
  md: MarkdownIt,
  text: string,
  emit: (piece: Piece) => void,
  sizes: PieceSizes = PIECE_SIZES,
): void {
  const env: Record<string, unknown> = {};
  const render = (tokens: Tokens) => md.renderer.render(tokens, md.options, env);
  const balance = new RawHtmlBalance();
  const follow = (tokens: Tokens) => {
    for (const html of rawHtml(tokens)) balance.add(html);
  };
  let html = "";
  let continues: Piece["continues"];
  let limit = sizes.first;
  const flush = () => {
    if (!html) return;
    emit(continues ? { html, continues } : { html });
    html = "";
    continues = undefined;
    limit = sizes.rest;
  };

  let mayCut = false;
  // The block under way: how deep the parser's tokens so far leave it, and how it may be cut.
  let depth = 0;
  let inner: InnerParts | null = null;
  for (const tokens of parseBlockByBlock(md, text, env)) {
    if (depth === 0) {
      if (mayCut && !someRawHtml(tokens, (raw) => FRAMESET.test(raw))) flush();
      inner = balance.closed ? innerParts(tokens) : null;
    }
    for (const token of tokens) depth += token.nesting;
    let from = 0;
    for (const end of inner ? inner.ends(tokens) : [tokens.length]) {
      const part = tokens.slice(from, end);
      follow(part);
      html += render(part);
      from = end;
      const blockGoesOn = end < tokens.length || depth > 0;
      if (inner?.mayCutAfter(part, balance) && blockGoesOn && html.length >= limit) {
        flush();
        continues = inner.continues;
      }
    }
    if (depth === 0) mayCut = balance.closed && html.length >= limit;
  }
  flush();
}
