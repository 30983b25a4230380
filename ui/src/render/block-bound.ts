/**
 * The bound on one top-level block. A long document is laid out only near the view, block by
 * block, so its length costs the page little; but one block is laid out whole, and while a long
 * table or list arrives every addition to it lays out all of it again. Past a few megabytes of
 * Markdown in one block, single frames stand still for seconds, so a document holding such a
 * block is refused before anything of it is shown.
 */
import type { Token } from "markdown-it";

/** The longest top-level block, in code units of its Markdown, that is shown. */
export const MAX_BLOCK_LENGTH = 8 * 1024 * 1024;

const KINDS: Record<string, string> = {
  table_open: "table",
  bullet_list_open: "list",
  ordered_list_open: "list",
  blockquote_open: "quote",
  paragraph_open: "paragraph",
  fence: "code block",
  code_block: "code block",
  html_block: "HTML block",
  math_block: "formula",
};

/**
 * The offset of a line's start, for lines asked in order (the blocks' lines only grow): each call
 * goes on counting line ends from where the last one stopped, so the text is read once, and no
 * table of every line's start is built for a text of millions of lines.
 */
function lineOffsets(text: string): (line: number) => number {
  let line = 0;
  let offset = 0;
  return (wanted) => {
    if (wanted < line) [line, offset] = [0, 0];
    while (line < wanted) {
      const end = text.indexOf("\n", offset);
      if (end < 0) return text.length;
      offset = end + 1;
      line++;
    }
    return offset;
  };
}

const megabytes = (length: number) => (length / (1024 * 1024)).toFixed(1);

/**
 * Throws when a top-level block of the parsed text (its block structure: `tokens`, whose blocks
 * end at `ends`) spans more than `limit` code units of `source`, the text the parser read.
 */
export function refuseLongBlocks(source: string, tokens: Token[], ends: number[], limit = MAX_BLOCK_LENGTH): void {
  if (source.length <= limit) return;
  const offset = lineOffsets(source);
  let start = 0;
  for (const end of ends) {
    const first = tokens[start];
    start = end;
    if (!first?.map) continue;
    const from = offset(first.map[0]);
    const length = offset(first.map[1]) - from;
    if (length <= limit) continue;
    const kind = KINDS[first.type] ?? "block";
    throw new Error(
      `the document is too large to show (one ${kind} holds ${megabytes(length)} MB of text; ` +
        `the limit for a single table, list or other block is ${megabytes(limit).replace(/\.0$/, "")} MB)`,
    );
  }
}
