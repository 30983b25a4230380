/**
 * The rendered HTML of a document in pieces, in document order, so that the page can sanitise
 * and insert it a little at a time. The document's blocks come from the parser one at a time
 * (see block-by-block.ts: link references, footnote numbers and everything else that reaches
 * across the document come out as in one pass) and are rendered as they come, packed into
 * pieces cut only where the HTML parser reads the pieces exactly as it reads the whole.
 * The pieces put together are the one-pass HTML, character for character.
 *
 * A long Markdown table is the one block cut inside: its rows go on in the next pieces, which
 * the page appends to the table's body (see `Piece.continuesTable`).
 */
import type { MarkdownIt, Token } from "markdown-it";
import { parseBlockByBlock } from "./block-by-block";
import { RawHtmlBalance } from "./raw-html";

export interface Piece {
  html: string;
  /** The piece starts with rows of the table that ended the piece before it. */
  continuesTable: boolean;
}

export interface PieceSizes {
  /** The first piece is small, so that the first screen shows at once. */
  first: number;
  /** The HTML length, in code units, after which a piece ends at the next cut. */
  rest: number;
}

export const PIECE_SIZES: PieceSizes = { first: 8 * 1024, rest: 8 * 1024 };

type Tokens = Token[];

/** Feeds the raw HTML of a block's tokens (blocks and inline) to the balance, in order. */
function followRawHtml(tokens: Tokens, balance: RawHtmlBalance): boolean {
  let any = false;
  for (const token of tokens) {
    if (token.type === "html_block") {
      balance.add(token.content);
      any = true;
    }
    for (const child of token.children ?? []) {
      if (child.type === "html_inline") {
        balance.add(child.content);
        any = true;
      }
    }
  }
  return any;
}

/**
 * A frameset in the body replaces it, but only while nothing came before it in the document;
 * a piece that starts with one would be read as the start of a document.
 */
const FRAMESET = /<frameset/i;

function holdsFrameset(tokens: Tokens): boolean {
  return tokens.some(
    (token) =>
      (token.type === "html_block" && FRAMESET.test(token.content)) ||
      token.children?.some((child) => child.type === "html_inline" && FRAMESET.test(child.content)),
  );
}

/** Where the rows of a table block's body end (exclusive), or null when it has none. */
function bodyRowEnds(tokens: Tokens): number[] | null {
  const ends: number[] = [];
  let inBody = false;
  tokens.forEach(({ type }, index) => {
    if (type === "tbody_open") inBody = true;
    else if (type === "tbody_close") inBody = false;
    else if (inBody && type === "tr_close") ends.push(index + 1);
  });
  return ends.length ? ends : null;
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
  let html = "";
  let continuesTable = false;
  let limit = sizes.first;
  const flush = () => {
    if (!html) return;
    emit({ html, continuesTable });
    html = "";
    continuesTable = false;
    limit = sizes.rest;
  };

  let mayCut = false;
  for (const block of parseBlockByBlock(md, text, env)) {
    if (mayCut && !holdsFrameset(block)) flush();
    const hasRawHtml = followRawHtml(block, balance);
    const rowEnds = block[0].type === "table_open" && !hasRawHtml ? bodyRowEnds(block) : null;
    if (rowEnds && balance.closed) {
      // A plain table (no raw HTML in it): the pieces may end between its rows.
      let from = 0;
      for (const rowEnd of rowEnds) {
        html += render(block.slice(from, rowEnd));
        from = rowEnd;
        if (html.length >= limit && rowEnd !== rowEnds[rowEnds.length - 1]) {
          flush();
          continuesTable = true;
        }
      }
      html += render(block.slice(from));
    } else {
      html += render(block);
    }
    mayCut = balance.closed && html.length >= limit;
  }
  flush();
}
