/**
 * Parsing and rendering a document's Markdown into pieces, wherever it runs: in the parse
 * worker, or on the page itself where no worker starts.
 */
import type { MarkdownIt } from "markdown-it";
import { failureText } from "../failure-text";
import { MAX_BLOCK_LENGTH } from "./block-bound";
import { resetHighlightBudget } from "./highlight";
import { createMarkdownRenderer } from "./markdown";
import type { ParseReply } from "./parse-messages";
import { renderPieces, type Piece } from "./pieces";
import { afterHead, tableHeadStart } from "./table-head-start";

let renderer: MarkdownIt | undefined;

/** The one renderer of this thread, built on first use and reused for every document. */
export function sharedRenderer(): MarkdownIt {
  return (renderer ??= createMarkdownRenderer());
}

/**
 * Editors on some systems start UTF-8 files with a byte-order mark; one leading U+FEFF is
 * dropped so that it cannot turn a first "# Title" into a paragraph.
 */
export function withoutByteOrderMark(text: string): string {
  return text.startsWith("\uFEFF") ? text.slice(1) : text;
}

/**
 * The markdown stage of a document rendered in one pass: the whole text to HTML, with a fresh
 * highlighting budget. The start-up helper runs this same function on the start-up document.
 */
export function markdownToHtml(text: string): string {
  resetHighlightBudget();
  return sharedRenderer().render(withoutByteOrderMark(text));
}

/** Renders the text into pieces and tells `reply` each of them, then the outcome. */
export function parseInPieces(text: string, reply: (message: ParseReply) => void): void {
  const started = performance.now();
  try {
    resetHighlightBudget();
    const md = sharedRenderer();
    const source = withoutByteOrderMark(text);
    let emit = (piece: Piece) => reply({ type: "piece", piece });
    // A document whose first table might be too long to show is parsed whole before anything
    // of it is shown, so that it is refused with nothing of it on the page.
    const head = source.length > MAX_BLOCK_LENGTH ? null : tableHeadStart(md, source);
    if (head) {
      emit({ html: head });
      emit = afterHead(head, emit);
    }
    renderPieces(md, source, emit);
    reply({ type: "done", parseMs: performance.now() - started });
  } catch (failure) {
    reply({ type: "failed", message: failureText(failure) });
  }
}
