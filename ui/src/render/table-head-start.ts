/**
 * The first rows of a long table, shown before the whole document is parsed. A document that
 * opens with a long table is one block: nothing of it would show until every row is parsed
 * (seconds for 100,000 rows). When the table's first rows are certain to come out of the whole
 * document exactly as they come out of its start alone, the start is parsed on its own and
 * sent first; the pieces of the whole document then go on after it.
 *
 * They are certain when the text defines no link reference and no footnote (nothing further on
 * can change how the start reads), the start holds only headings, paragraphs, rules and the
 * table, with no raw HTML, code or math, and the table runs on to where the start is cut: the
 * table's rule reads its rows line by line, so the rows up to the cut are the same either way.
 * The whole document's pieces are checked against what was sent all the same.
 */
import type { MarkdownIt, Token } from "markdown-it";
import type { Piece } from "./pieces";

/** How much of the text, in code units, is parsed ahead: more than a screen of rows. */
export const HEAD_START_LENGTH = 4 * 1024;

/** What a link reference or footnote definition needs: without it, the start reads alone. */
const DEFINITION = "]:";

const HEAD_BLOCKS = new Set([
  "heading_open", "heading_close", "paragraph_open", "paragraph_close", "inline", "hr",
  "table_open", "thead_open", "thead_close", "tbody_open", "tr_open", "tr_close",
  "th_open", "th_close", "td_open", "td_close",
]);
const HEAD_INLINE = new Set([
  "text", "softbreak", "hardbreak", "em_open", "em_close", "strong_open", "strong_close",
  "s_open", "s_close", "code_inline", "link_open", "link_close", "image",
]);

function plainToken(token: Token): boolean {
  return HEAD_BLOCKS.has(token.type) && (token.children ?? []).every((child) => HEAD_INLINE.has(child.type));
}

function lastIndexOf(tokens: Token[], type: string): number {
  for (let index = tokens.length - 1; index >= 0; index--) if (tokens[index].type === type) return index;
  return -1;
}

/**
 * The HTML of the document's start up to the last row of a table that goes on past it, or null
 * when the start cannot be shown before the whole document is parsed.
 */
export function tableHeadStart(md: MarkdownIt, text: string): string | null {
  if (text.length < 2 * HEAD_START_LENGTH || text.includes(DEFINITION)) return null;
  const cut = text.lastIndexOf("\n", HEAD_START_LENGTH);
  if (cut <= 0) return null;
  const start = text.slice(0, cut + 1);
  const lines = start.split("\n").length - 1;
  const env = {};
  const tokens = md.parse(start, env);
  if (tokens.at(-1)?.type !== "table_close") return null;
  const table = lastIndexOf(tokens, "table_open");
  const lastRow = lastIndexOf(tokens, "tr_close");
  const body = lastIndexOf(tokens, "tbody_open");
  // The table is the last block, it runs to the cut, and its body has rows.
  if (tokens[table].map?.[1] !== lines || !(table < body && body < lastRow)) return null;
  const head = tokens.slice(0, lastRow + 1);
  if (!head.every(plainToken)) return null;
  return md.renderer.render(head, md.options, env);
}

/**
 * Passes on the pieces of the whole document after the head already sent: the first
 * `head.length` code units of their HTML are that head (checked), and the piece in which it
 * ends goes on with the table's rows.
 */
export function afterHead(head: string, emit: (piece: Piece) => void): (piece: Piece) => void {
  let skipped = 0;
  return (piece) => {
    if (skipped === head.length) return emit(piece);
    const part = piece.html.slice(0, head.length - skipped);
    if (part !== head.slice(skipped, skipped + part.length)) {
      throw new Error("the document's first rows came out otherwise than shown");
    }
    skipped += part.length;
    const rest = piece.html.slice(part.length);
    if (rest) emit({ html: rest, continues: "table" });
  };
}
