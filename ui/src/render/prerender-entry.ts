/**
 * The start-up helper's script. The host runs it in a helper process on the start-up document
 * while the web process starts, so that the page gets that document's HTML instead of parsing
 * it itself. The helper has no modules and no DOM: this is a classic script that defines one
 * global function, the page's own markdown stage.
 */
import { markdownToHtml } from "./parse-here";

(globalThis as { renderMarkdown?: (text: string) => string }).renderMarkdown = markdownToHtml;
