import type { MarkdownIt } from "markdown-it";
import { directoryOf } from "../paths";
import { createMarkdownRenderer } from "./markdown";
import { sanitizeToFragment } from "./sanitize";
import { rewriteImages } from "./images";
import { assignHeadingIds } from "./headings";

export { slugify } from "./headings";
export { highlightCode } from "./highlight";

let markdownRenderer: MarkdownIt | undefined;

/** Builds the renderer once; later calls keep the first one. */
export function initRenderer(): void {
  markdownRenderer ??= createMarkdownRenderer();
}

/** Builds the rendered document for a text without touching the page. */
export function renderFragment(text: string, path: string): DocumentFragment {
  initRenderer();
  const fragment = sanitizeToFragment(markdownRenderer!.render(text));
  rewriteImages(fragment, directoryOf(path));
  assignHeadingIds(fragment);
  return fragment;
}

/**
 * Renders a document into the content element, shows it and scrolls to its top. Failures
 * propagate: the caller reports them.
 */
export function renderDocument(text: string, path: string): void {
  const fragment = renderFragment(text, path);
  const content = document.getElementById("content")!;
  content.replaceChildren(fragment);
  content.hidden = false;
  document.getElementById("empty")!.hidden = true;
  document.getElementById("scroll")!.scrollTop = 0;
}
