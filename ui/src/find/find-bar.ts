/**
 * Find in page: the find bar in the toolbar, its keys, and the highlights. Matches are painted
 * with the CSS Custom Highlight API, so the rendered document's DOM never changes and the
 * exporters, heading ids and link handling see exactly what they would without a search.
 */
import { hasCommandKey, isModalOpen, isTypingTarget } from "../keyboard";
import { byId } from "../dom";
import { onRowsShown, reveal, shownRange } from "../layout-window/slot-window";
import { onDocumentRendered } from "../document-events";
import { buildTextIndex, findMatches, rangeOf, type Match, type TextIndex } from "./text-index";

const MATCH_HIGHLIGHT = "find-match";
const CURRENT_HIGHLIGHT = "find-current";
/**
 * At most this many matches are painted, those around the current one. WebKit's painting of a
 * highlight grows with its ranges: 90,000 of them (one letter in a 1 MB document) took seconds.
 */
const PAINTED_MATCHES = 1000;

interface FindElements {
  bar: HTMLElement;
  input: HTMLInputElement;
  count: HTMLElement;
  content: HTMLElement;
  scroll: HTMLElement;
}

let elements: FindElements | undefined;
let index: TextIndex | undefined;
let matches: Match[] = [];
let current = -1;
/** The painted matches: [paintedFrom, paintedTo). */
let paintedFrom = 0;
let paintedTo = 0;

/** Highlights need the web view's CSS.highlights; without it the bar still counts. */
function highlightRegistry(): HighlightRegistry | undefined {
  return typeof CSS !== "undefined" && "highlights" in CSS && typeof Highlight !== "undefined"
    ? CSS.highlights
    : undefined;
}

function clearHighlights(): void {
  const registry = highlightRegistry();
  registry?.delete(MATCH_HIGHLIGHT);
  registry?.delete(CURRENT_HIGHLIGHT);
}

function textIndex(content: HTMLElement): TextIndex {
  return (index ??= buildTextIndex(content));
}

function showCount(): void {
  const { count, input } = elements!;
  if (!input.value) count.textContent = "";
  else if (!matches.length) count.textContent = "No matches";
  else count.textContent = `${current + 1} of ${matches.length}`;
  count.classList.toggle("find-none", Boolean(input.value) && !matches.length);
}

/** Brings a range into view: first inside any sideways-scrolling block, then in the document. */
function revealRange(range: Range): void {
  const { scroll } = elements!;
  reveal(range.startContainer);
  const shown = shownRange(range) ?? range;
  let rect = shown.getBoundingClientRect();
  for (let box = shown.startContainer.parentElement; box && box !== scroll; box = box.parentElement) {
    if (box.scrollWidth <= box.clientWidth) continue;
    const outer = box.getBoundingClientRect();
    if (rect.left < outer.left || rect.right > outer.right) {
      box.scrollLeft += rect.left - outer.left - outer.width / 3;
      rect = shown.getBoundingClientRect();
    }
  }
  const view = scroll.getBoundingClientRect();
  if (rect.top < view.top || rect.bottom > view.bottom) {
    scroll.scrollTop += rect.top - view.top - view.height / 3;
  }
}

/** Paints the matches around the current one, unless they are painted already. */
function paintAround(searched: TextIndex, registry: HighlightRegistry | undefined, force: boolean): void {
  if (!registry) return;
  if (!force && current >= paintedFrom && current < paintedTo) return;
  paintedFrom = Math.max(0, Math.min(current - PAINTED_MATCHES / 2, matches.length - PAINTED_MATCHES));
  paintedTo = Math.min(matches.length, paintedFrom + PAINTED_MATCHES);
  // A match in a long table's row is painted on the row's copy, while it has one.
  const ranges = matches
    .slice(paintedFrom, paintedTo)
    .map((match) => shownRange(rangeOf(searched, match)))
    .filter((range) => range !== undefined);
  registry.set(MATCH_HIGHLIGHT, new Highlight(...ranges));
}

function markCurrent(reveal: boolean, repaint = false): void {
  const registry = highlightRegistry();
  if (current < 0 || !index) {
    clearHighlights();
    return;
  }
  const range = rangeOf(index, matches[current]);
  // Revealed first: a match in a long table's row has a copy to paint only once revealed.
  if (reveal) revealRange(range);
  paintAround(index, registry, repaint);
  const shown = shownRange(range);
  if (registry && shown) {
    const highlight = new Highlight(shown);
    highlight.priority = 1;
    registry.set(CURRENT_HIGHLIGHT, highlight);
  } else {
    registry?.delete(CURRENT_HIGHLIGHT);
  }
}

/** Searches the shown document for the bar's query, answering at once on every keystroke. */
function search(): void {
  const { input, content } = elements!;
  const query = input.value;
  matches = query && !content.hidden ? findMatches(textIndex(content), query) : [];
  current = matches.length ? 0 : -1;
  markCurrent(true, true);
  showCount();
}

/** Moves to the next (1) or previous (-1) match, wrapping at the ends. */
function step(direction: 1 | -1): void {
  if (!matches.length) return;
  current = (current + direction + matches.length) % matches.length;
  markCurrent(true);
  showCount();
}

function isOpen(): boolean {
  return elements !== undefined && !elements.bar.hidden;
}

/** The short text selected in the document, offered as the query when the bar opens. */
function selectedQuery(): string {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || !elements!.content.contains(selection.anchorNode)) return "";
  const text = selection.toString();
  return text.length <= 200 && !/[\n\r]/.test(text) ? text : "";
}

export function openFindBar(): void {
  const { bar, input, content } = elements!;
  const seed = selectedQuery();
  const wasOpen = !bar.hidden;
  bar.hidden = false;
  // The index is built as the bar opens, so the first keystroke only searches.
  if (!content.hidden) textIndex(content).lowered();
  if (seed && seed !== input.value) {
    input.value = seed;
    search();
  } else if (!wasOpen && input.value) {
    search();
  }
  input.focus();
  input.select();
}

/** Closes the bar, removes every highlight and gives the keyboard back to the document. */
export function closeFindBar(): void {
  const { bar, scroll } = elements!;
  if (bar.hidden) return;
  bar.hidden = true;
  matches = [];
  current = -1;
  clearHighlights();
  // The document area takes focus so that arrows and Page Down scroll it right away.
  scroll.focus({ preventScroll: true });
}

function onWindowKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented || isModalOpen()) return;
  const key = typeof event.key === "string" ? event.key : "";
  const command = hasCommandKey(event);
  if (command && !event.altKey && key.toLowerCase() === "f" && !event.shiftKey) {
    event.preventDefault();
    openFindBar();
  } else if (key === "/" && !command && !event.altKey && !isTypingTarget(event.target)) {
    event.preventDefault();
    openFindBar();
  } else if (key === "F3" || (command && !event.altKey && key.toLowerCase() === "g")) {
    event.preventDefault();
    const direction = event.shiftKey ? -1 : 1;
    if (!isOpen()) openFindBar();
    else step(direction);
  } else if (key === "Escape" && isOpen() && isInDocument(event.target)) {
    // Escape from the document closes the bar too; elsewhere (a menu) it belongs to that place.
    event.preventDefault();
    closeFindBar();
  }
}

function isInDocument(target: EventTarget | null): boolean {
  return target === document.body || (target instanceof Node && elements!.scroll.contains(target));
}

function onInputKeyDown(event: KeyboardEvent): void {
  if (event.key === "Enter") {
    event.preventDefault();
    step(event.shiftKey ? -1 : 1);
  } else if (event.key === "Escape") {
    event.preventDefault();
    closeFindBar();
  }
}

export function wireFind(): void {
  elements = {
    bar: byId("find-bar"),
    input: byId<HTMLInputElement>("find-input"),
    count: byId("find-count"),
    content: byId("content"),
    scroll: byId("scroll"),
  };
  const { bar, input } = elements;
  input.addEventListener("input", search);
  input.addEventListener("keydown", onInputKeyDown);
  // Escape anywhere in the bar (on its buttons too) closes it.
  bar.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && event.target !== input) {
      event.preventDefault();
      closeFindBar();
    }
  });
  byId("find-next").addEventListener("click", () => step(1));
  byId("find-previous").addEventListener("click", () => step(-1));
  byId("find-close").addEventListener("click", closeFindBar);
  window.addEventListener("keydown", onWindowKeyDown);
  onDocumentRendered(() => {
    index = undefined;
    // A search that is open follows the new document.
    if (isOpen()) search();
    else clearHighlights();
  });
  // Other rows of a long table were copied in: their matches are painted on the new copies.
  onRowsShown(() => {
    if (isOpen() && current >= 0) markCurrent(false, true);
  });
}
