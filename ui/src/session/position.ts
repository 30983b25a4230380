/**
 * The reading position: the element at the top of the view and how far into it the view
 * begins. Held by element rather than by pixels, so an edit above the view, or images that
 * load late, do not move the text being read.
 */
import { reveal, shownNode } from "../layout-window/slot-window";

export interface Anchor {
  /** The element's tag and the start of its text (or an image's path): found again by that. */
  key: string;
  /** Which of the elements with that key, in document order. */
  occurrence: number;
  /** Its place among all the elements that can anchor, for when its text was edited. */
  ordinal: number;
  /** Pixels from the element's top to the view's top. */
  offset: number;
  /** The raw scroll offset, for a document with nothing to anchor to. */
  scrollTop: number;
}

export type RectOf = (element: Element) => { top: number; bottom: number };

const ANCHORS =
  "h1, h2, h3, h4, h5, h6, p, li, pre, blockquote, table, tr, img, hr, dt, dd, .katex-display, .img-fallback";
const KEY_TEXT = 80;

/** An element's place on screen: its copy's while a long table's stand-in shows it. */
const boundingRect: RectOf = (element) => {
  const shown = shownNode(element);
  return (shown instanceof Element ? shown : element).getBoundingClientRect();
};

function keyOf(element: Element): string {
  const tag = element.tagName.toLowerCase();
  if (tag === "img") return `img:${element.getAttribute("data-path") ?? element.getAttribute("src") ?? ""}`;
  return `${tag}:${(element.textContent ?? "").replace(/\s+/g, " ").trim().slice(0, KEY_TEXT)}`;
}

function candidates(content: Element): Element[] {
  return [...content.querySelectorAll(ANCHORS)];
}

/**
 * The deepest anchoring element that reaches below the view's top: the first one in document
 * order, then, inside it, the first of its own that does, and so on.
 */
function elementAtTop(elements: Element[], viewTop: number, rectOf: RectOf): number {
  let chosen = -1;
  for (let i = 0; i < elements.length; i++) {
    if (chosen >= 0 && !elements[chosen].contains(elements[i])) break;
    if (rectOf(elements[i]).bottom > viewTop) chosen = i;
  }
  return chosen;
}

/** Where the reader is in `content`, shown in the scrolling element `scroll`. */
export function captureAnchor(scroll: HTMLElement, content: Element, rectOf: RectOf = boundingRect): Anchor {
  const elements = candidates(content);
  const viewTop = rectOf(scroll).top;
  const index = scroll.scrollTop > 0 ? elementAtTop(elements, viewTop, rectOf) : -1;
  if (index < 0) return { key: "", occurrence: 0, ordinal: -1, offset: 0, scrollTop: scroll.scrollTop };
  const element = elements[index];
  const key = keyOf(element);
  const occurrence = elements.slice(0, index).filter((other) => keyOf(other) === key).length;
  return { key, occurrence, ordinal: index, offset: viewTop - rectOf(element).top, scrollTop: scroll.scrollTop };
}

function findAnchor(elements: Element[], anchor: Anchor): Element | undefined {
  const sameKey = elements.filter((element) => keyOf(element) === anchor.key);
  if (sameKey.length > 0) return sameKey[Math.min(anchor.occurrence, sameKey.length - 1)];
  // The element itself was edited: the one at its place stands in.
  return elements[Math.min(anchor.ordinal, elements.length - 1)];
}

/** Scrolls `scroll` so that the anchored element is where it was; answers the new offset. */
export function restoreAnchor(
  scroll: HTMLElement,
  content: Element,
  anchor: Anchor,
  rectOf: RectOf = boundingRect,
): number {
  const element = anchor.ordinal >= 0 ? findAnchor(candidates(content), anchor) : undefined;
  if (!element) {
    scroll.scrollTop = anchor.scrollTop;
  } else {
    reveal(element);
    const viewTop = rectOf(scroll).top;
    scroll.scrollTop += rectOf(element).top - viewTop + anchor.offset;
  }
  return scroll.scrollTop;
}

/**
 * Restores the anchor now, and again each time an image in `content` finishes loading (its
 * height was unknown until then), until the reader scrolls elsewhere.
 */
export function holdAnchor(scroll: HTMLElement, content: Element, anchor: Anchor): void {
  let placed = restoreAnchor(scroll, content, anchor);
  const replace = () => {
    if (scroll.scrollTop === placed) placed = restoreAnchor(scroll, content, anchor);
  };
  for (const image of content.querySelectorAll("img")) {
    if (image.complete) continue;
    image.addEventListener("load", replace, { once: true });
    image.addEventListener("error", replace, { once: true });
  }
}

/** Whether a stored value has the shape of an anchor (storage may hold anything). */
export function isAnchor(value: unknown): value is Anchor {
  if (typeof value !== "object" || value === null) return false;
  const candidate = value as Record<string, unknown>;
  return (
    typeof candidate.key === "string" &&
    ["occurrence", "ordinal", "offset", "scrollTop"].every((name) => Number.isFinite(candidate[name]))
  );
}
