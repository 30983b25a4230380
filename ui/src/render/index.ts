import type { MarkdownIt } from "markdown-it";
import { directoryOf } from "../paths";
import { createMarkdownRenderer } from "./markdown";
import { sanitizeToFragment } from "./sanitize";
import { rewriteImages } from "./images";
import { assignHeadingIds } from "./headings";
import { resetHighlightBudget } from "./highlight";
import { boundTableSpans } from "./table-spans";
import { refuseCostlyDataImages, removeSvgFilters } from "./svg-bounds";
import { isolateReferences } from "./references";
import { layOutNow, timeStage } from "../trace";
import { announceRendered } from "../rendered";

export { slugify } from "./headings";
export { highlightCode } from "./highlight";

let markdownRenderer: MarkdownIt | undefined;

/** The one renderer of the page, built on first use and reused for every document. */
function renderer(): MarkdownIt {
  return (markdownRenderer ??= createMarkdownRenderer());
}

/** Builds the renderer at start-up, so that the first document does not wait for it. */
export function initRenderer(): void {
  renderer();
}

/**
 * Editors on some systems start UTF-8 files with a byte-order mark; one leading U+FEFF is
 * dropped so that it cannot turn a first "# Title" into a paragraph.
 */
function withoutByteOrderMark(text: string): string {
  return text.startsWith("\uFEFF") ? text.slice(1) : text;
}

/**
 * Builds the rendered document for a text without touching the page. An `imageVersion` gives
 * local images fresh addresses, for a document shown again after its files changed.
 */
export function renderFragment(text: string, path: string, imageVersion?: number): DocumentFragment {
  resetHighlightBudget();
  const html = timeStage("markdown", () => renderer().render(withoutByteOrderMark(text)));
  const fragment = timeStage("sanitize", () => sanitizeToFragment(html));
  timeStage("post", () => {
    boundTableSpans(fragment);
    removeSvgFilters(fragment);
    refuseCostlyDataImages(fragment);
    rewriteImages(fragment, directoryOf(path), imageVersion);
    assignHeadingIds(fragment);
    isolateReferences(fragment, document, document.getElementById("content"));
  });
  return fragment;
}

/**
 * The longest text, in UTF-16 code units, that is rendered. Rendering costs the page about
 * 330 MB and 4 s per megabyte of Markdown; a 50 MB file would freeze it for minutes and take
 * over 10 GB, so longer documents are refused with an error instead.
 */
export const MAX_DOCUMENT_LENGTH = 8 * 1024 * 1024;

/**
 * Renders a document into the content element, shows it and scrolls to its top. Failures
 * propagate: the caller reports them.
 */
export function renderDocument(text: string, path: string, imageVersion?: number): void {
  if (text.length > MAX_DOCUMENT_LENGTH) {
    const megabytes = (text.length / (1024 * 1024)).toFixed(1);
    throw new Error(`the document is too large to show (${megabytes} MB of text; the limit is 8 MB)`);
  }
  const fragment = renderFragment(text, path, imageVersion);
  const content = document.getElementById("content")!;
  timeStage("insert", () => {
    content.replaceChildren(fragment);
    content.hidden = false;
    document.getElementById("empty")!.hidden = true;
    document.getElementById("scroll")!.scrollTop = 0;
    layOutNow(content);
  });
  announceRendered(content);
}
