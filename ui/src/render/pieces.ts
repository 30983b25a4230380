/**
 * The rendered HTML of a document in pieces, in document order, so that the page can sanitise
 * and insert it a little at a time. The whole document is parsed first (link references,
 * footnote numbers and everything else that reaches across the document come out as in one
 * pass); the tokens are then rendered one top-level block at a time, and the blocks are packed
 * into pieces cut only where the HTML parser reads the pieces exactly as it reads the whole.
 * The pieces put together are the one-pass HTML, character for character.
 *
 * A long Markdown table is the one block cut inside: its rows go on in the next pieces, which
 * the page appends to the table's body (see `Piece.continuesTable`).
 */
import type { MarkdownIt, Token } from "markdown-it";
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

export const PIECE_SIZES: PieceSizes = { first: 8 * 1024, rest: 32 * 1024 };

type Tokens = Token[];

/** Where each top-level block of a token stream ends (exclusive), in order. */
export function blockEnds(tokens: Tokens): number[] {
  const ends: number[] = [];
  let depth = 0;
  for (let index = 0; index < tokens.length; index++) {
    depth += tokens[index].nesting;
    if (depth === 0) ends.push(index + 1);
  }
  // An unbalanced stream (a plug-in's fault) ends in one last block rather than losing tokens.
  if (ends.at(-1) !== tokens.length) ends.push(tokens.length);
  return ends;
}

/** Feeds the raw HTML of some tokens (blocks and inline) to the balance, in order. */
function followRawHtml(tokens: Tokens, from: number, to: number, balance: RawHtmlBalance): boolean {
  let any = false;
  for (let index = from; index < to; index++) {
    const token = tokens[index];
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

function holdsFrameset(tokens: Tokens, from: number, to: number): boolean {
  for (let index = from; index < to; index++) {
    const token = tokens[index];
    if (token.type === "html_block" && FRAMESET.test(token.content)) return true;
    if (token.children?.some((child) => child.type === "html_inline" && FRAMESET.test(child.content))) return true;
  }
  return false;
}

/** The row ranges of a table block's body, or null when it has none. */
function bodyRows(tokens: Tokens, from: number, to: number): Array<[number, number]> | null {
  const rows: Array<[number, number]> = [];
  let inBody = false;
  for (let index = from; index < to; index++) {
    const type = tokens[index].type;
    if (type === "tbody_open") inBody = true;
    else if (type === "tbody_close") inBody = false;
    else if (inBody && type === "tr_open") rows.push([index, index]);
    else if (inBody && type === "tr_close") rows[rows.length - 1][1] = index + 1;
  }
  return rows.length ? rows : null;
}

/**
 * Renders a document's Markdown into pieces. `emit` gets each piece as soon as it is complete;
 * the last one may be shorter than the sizes say.
 */
export function renderPieces(
  md: MarkdownIt,
  text: string,
  emit: (piece: Piece) => void,
  sizes: PieceSizes = PIECE_SIZES,
): void {
  const env = {};
  const tokens = md.parse(text, env);
  const render = (from: number, to: number) => md.renderer.render(tokens.slice(from, to), md.options, env);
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

  let start = 0;
  let mayCut = false;
  for (const end of blockEnds(tokens)) {
    if (mayCut && !holdsFrameset(tokens, start, end)) flush();
    const hasRawHtml = followRawHtml(tokens, start, end, balance);
    const rows = tokens[start].type === "table_open" && !hasRawHtml ? bodyRows(tokens, start, end) : null;
    if (rows && balance.closed) {
      // A plain table (no raw HTML in it): the pieces may end between its rows.
      let from = start;
      for (const [, rowEnd] of rows) {
        html += render(from, rowEnd);
        from = rowEnd;
        if (html.length >= limit && rowEnd !== rows[rows.length - 1][1]) {
          flush();
          continuesTable = true;
        }
      }
      html += render(from, end);
    } else {
      html += render(start, end);
    }
    // Tokens already rendered are let go: a large document's tokens are most of its memory.
    tokens.fill(undefined as unknown as Token, start, end);
    start = end;
    mayCut = balance.closed && html.length >= limit;
  }
  flush();
}
