/**
 * The parse worker: Markdown, its plug-ins, highlighting and math, away from the page's
 * thread. Each request is one document; its pieces go back as they are rendered.
 */
import type { ParseReply, ParseRequest } from "./parse-messages";
import { parseInPieces } from "./parse-here";

self.onmessage = (event: MessageEvent<ParseRequest>) => {
  parseInPieces(event.data.text, (message: ParseReply) => (self as unknown as Worker).postMessage(message));
};
