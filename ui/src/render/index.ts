import { sanitizeToFragment } from "./sanitize";
import { finishFragment } from "./finish";
import { isolateReferences } from "./references";
import { loadMarkdownStage, markdownStage } from "./markdown-stage";
import { cancelRendering, renderProgressively, type RenderJob } from "./progressive";
import { beginStages, layOutNow, timeStage } from "../trace";
import { announceRendered } from "../document-events";

export { slugify } from "./headings";
export { renderingSettled, renderingUnderWay, type RenderJob } from "./progressive";

export { loadMarkdownStage } from "./markdown-stage";
export { startWorkerAhead } from "./parse-channel";

/** How a document is rendered, beyond its text and path. */
export interface RenderOptions {
  /** Gives local images fresh addresses, for a document shown again after its files changed. */
  imageVersion?: number;
  /**
   * The markdown stage's HTML for this very text, when it was rendered before the page asked
   * (the start-up document, by the host's helper running `markdownToHtml`); it is sanitised and
   * finished like the page's own.
   */
  html?: string;
}

/** Builds the rendered document for a text without touching the page. */
export function renderFragment(text: string, path: string, options: RenderOptions = {}): DocumentFragment {
  beginStages();
  const html = options.html ?? timeStage("markdown", () => markdownStage().markdownToHtml(text));
  const fragment = timeStage("sanitize", () => sanitizeToFragment(html));
  timeStage("post", () => {
    finishFragment(fragment, { path, imageVersion: options.imageVersion, takenIds: new Set() });
    isolateReferences(fragment, document, document.getElementById("content"));
  });
  return fragment;
}

/**
 * Renders a document into the content element in one pass, shows it and scrolls to its top.
 * Failures propagate: the caller reports them. A progressive rendering under way is cancelled.
 */
export function renderDocument(text: string, path: string, options: RenderOptions = {}): void {
  refuseTooLong(text);
  cancelRendering();
  const fragment = renderFragment(text, path, options);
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

/**
 * The longest text, in UTF-16 code units, rendered in one pass. One pass costs the page a few
 * milliseconds per kilobyte in the web view, all of it one stall, so this bound keeps that
 * stall near 100 ms. A longer document is parsed in the parse worker and shown piece by piece
 * instead; for a short one that costs more than it saves (starting the worker, handing the
 * pieces over), and the start-up document is usually short.
 */
export const ONE_PASS_LENGTH = 32 * 1024;

/**
 * The longest text, in UTF-16 code units, that is rendered: the host's own bound on a read, so
 * that a text handed over some other way meets the same one. A long document is laid out only
 * near the view, so what bounds it is memory (a mixed document of 20 MB takes the web process
 * about 1 GB, one of 100 MB about 7 GB); one block of it is bounded on its own (`MAX_BLOCK_LENGTH`).
 */
export const MAX_DOCUMENT_LENGTH = 128 * 1024 * 1024;

function refuseTooLong(text: string): void {
  if (text.length > MAX_DOCUMENT_LENGTH) {
    const megabytes = (text.length / (1024 * 1024)).toFixed(1);
    throw new Error(
      `the document is too large to show (${megabytes} MB of text; the limit is ${MAX_DOCUMENT_LENGTH / (1024 * 1024)} MB)`,
    );
  }
}

/**
 * Settles once the page can show this text: a short one rendered on the page needs the markdown
 * stage loaded; a long one is parsed by the parse worker, and HTML rendered ahead needs nothing.
 */
export async function readyToRender(text: string, options: RenderOptions = {}): Promise<void> {
  if (options.html === undefined && text.length <= ONE_PASS_LENGTH) await loadMarkdownStage();
}

/**
 * Shows a document: a short one at once (null: it is complete already), a longer one
 * progressively (the job tells when its first screen is shown and when it is complete).
 * Either way the result in the content element is the same.
 */
export function showRendering(text: string, path: string, options: RenderOptions = {}): RenderJob | null {
  refuseTooLong(text);
  if (text.length <= ONE_PASS_LENGTH) {
    renderDocument(text, path, options);
    return null;
  }
  return renderProgressively(text, path, options.imageVersion);
}
