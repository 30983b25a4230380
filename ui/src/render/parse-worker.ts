/**
 * The parse worker: Markdown, its plug-ins, highlighting and math, away from the page's
 * thread. Each request is one document; its pieces go back as they are rendered.
 *
 * The host's start-up helper runs this same script (assets/parse-worker.js: the build keeps the
 * name) outside any worker, on the start-up document: there it only defines `renderMarkdown`,
 * the markdown stage of a document the page renders in one pass.
 */
import type { ParseReply, ParseRequest } from "./parse-messages";
import { markdownToHtml, parseInPieces } from "./parse-here";

(globalThis as { renderMarkdown?: (text: string) => string }).renderMarkdown = markdownToHtml;

if (typeof self !== "undefined") {
  self.onmessage = (event: MessageEvent<ParseRequest>) => {
    parseInPieces(event.data.text, (message: ParseReply) => (self as unknown as Worker).postMessage(message));
  };
}
