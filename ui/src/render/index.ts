import type { MarkdownIt } from "markdown-it";
import { directoryOf } from "../paths";
import { createMarkdownRenderer } from "./markdown";
import { sanitizeToFragment } from "./sanitize";
import { rewriteImages } from "./images";
import { assignHeadingIds } from "./headings";
import { layOutNow, timeStage } from "../trace";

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

/** Builds the rendered document for a text without touching the page. */
export function renderFragment(text: string, path: string): DocumentFragment {
  const html = timeStage("markdown", () => renderer().render(text));
  const fragment = timeStage("sanitize", () => sanitizeToFragment(html));
  timeStage("post", () => {
    rewriteImages(fragment, directoryOf(path));
    assignHeadingIds(fragment);
  });
  return fragment;
}

/**
 * Renders a document into the content element, shows it and scrolls to its top. Failures
 * propagate: the caller reports them.
 */
export function renderDocument(text: string, path: string): void {
  const fragment = renderFragment(text, path);
  const content = document.getElementById("content")!;
  timeStage("insert", () => {
    content.replaceChildren(fragment);
    content.hidden = false;
    document.getElementById("empty")!.hidden = true;
    document.getElementById("scroll")!.scrollTop = 0;
    layOutNow(content);
  });
}
