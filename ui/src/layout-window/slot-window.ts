/**
 * Lays out only the top-level blocks of a long document near the view. `#content` becomes a
 * shadow host whose shadow root holds a spacer, one manually assigned `<slot>` and a spacer; the
 * slot is handed the blocks in the window, and blocks assigned nowhere get no style and no boxes.
 * `#content`'s own children and their markup stay exactly as rendered (exports, ids and links
 * read them). A document rendered piece by piece (a long one) has its window from its first
 * piece on; a document rendered in one pass gets one once complete only when it has
 * `WINDOW_BLOCKS` blocks, and short ones are left alone.
 *
 * A shadow root cannot be taken off again: once attached, every later document is handed to the
 * slot whole (all assigned, which lays out exactly as without a shadow root) until it is long
 * enough for a window of its own.
 */
import { BlockWindow, type Surface } from "./block-window";
import type { BlockRange } from "./window";
import { onBeforeDocumentReplaced, onDocumentArriving, onDocumentRendered } from "../document-events";
import { isModalOpen, isTypingTarget } from "../keyboard";

/** Top-level blocks from which a document rendered in one pass gets a window (the 20 KB start-up has ~100). */
export const WINDOW_BLOCKS = 1000;

interface Shadow {
  slot: HTMLSlotElement;
  before: HTMLElement;
  after: HTMLElement;
}

const shadows = new WeakMap<HTMLElement, Shadow>();
let active: {
  window: BlockWindow;
  content: HTMLElement;
  blocks: Element[];
  index: Map<Element, number>;
  /** The document is still arriving: blocks added at its end join the window's. */
  arriving: boolean;
} | null = null;
let followAll: MutationObserver | null = null;
let followChanges: ((records: MutationRecord[]) => void) | null = null;

/** Follows the changes to `content`'s children, and only those (one observer at a time). */
function followChildren(content: HTMLElement, changed: (records: MutationRecord[]) => void): void {
  followAll?.disconnect();
  followChanges = changed;
  followAll = new MutationObserver(changed);
  followAll.observe(content, { childList: true });
}
/** A window waiting for the frame after its document completed. */
let pendingStart = 0;

function spacer(): HTMLElement {
  const element = document.createElement("div");
  element.setAttribute("aria-hidden", "true");
  return element;
}

function shadowOf(content: HTMLElement): Shadow {
  let shadow = shadows.get(content);
  if (!shadow) {
    const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
    shadow = { slot: document.createElement("slot"), before: spacer(), after: spacer() };
    root.append(shadow.before, shadow.slot, shadow.after);
    shadows.set(content, shadow);
  }
  return shadow;
}

class SlotSurface implements Surface {
  /** What the slot holds: nothing known until the first `show`. */
  private assigned: BlockRange = { first: -1, end: -1 };

  constructor(
    private readonly content: HTMLElement,
    private readonly blocks: Element[],
    private readonly shadow: Shadow,
    private readonly scroll: HTMLElement,
  ) {}

  show(range: BlockRange, before: number, after: number): void {
    // Any change to what the slot is assigned lays out again all it holds (a long table: seconds),
    // so it is assigned only what it does not hold already.
    if (range.first !== this.assigned.first || range.end !== this.assigned.end) {
      this.shadow.slot.assign(...this.blocks.slice(range.first, range.end));
      this.assigned = { ...range };
    }
    this.shadow.before.style.height = `${before}px`;
    this.shadow.after.style.height = `${after}px`;
  }

  measure(range: BlockRange): number[] {
    const tops = this.blocks.slice(range.first, range.end).map((block) => block.getBoundingClientRect().top);
    tops.push(this.shadow.after.getBoundingClientRect().top);
    return tops.slice(1).map((top, i) => Math.max(0, top - tops[i]));
  }

  screenTop(index: number): number {
    return this.blocks[index].getBoundingClientRect().top;
  }

  /**
   * Everything here is in the document's own pixels: under the zoom, the rectangles of what is
   * inside it come unzoomed, while the scrolling element's are the screen's.
   */
  private zoom(): number {
    return Number.parseFloat(getComputedStyle(this.content).zoom) || 1;
  }

  view() {
    const zoom = this.zoom();
    const top = this.scroll.getBoundingClientRect().top / zoom - this.shadow.before.getBoundingClientRect().top;
    return { top, height: this.scroll.clientHeight / zoom };
  }

  viewScreenTop(): number {
    return this.scroll.getBoundingClientRect().top / this.zoom();
  }

  scrollBy(delta: number): void {
    // Setting the position stops a smooth scroll under way (End, Page Down): only a real shift.
    const pixels = delta * this.zoom();
    if (Math.abs(pixels) >= 1) this.scroll.scrollTop += pixels;
  }
}

/**
 * Hands every child of `content` to its slot whenever the children change, and now unless the
 * document is about to be replaced: any change to what a slot is assigned lays out everything
 * assigned again, and the old document's blocks are not worth that.
 */
function assignAll(content: HTMLElement, now = true): void {
  const shadow = shadows.get(content);
  if (!shadow) return;
  const assign = () =>
    shadow.slot.assign(...[...content.childNodes].filter((node) => node instanceof Element || node instanceof Text));
  shadow.before.style.height = shadow.after.style.height = "0px";
  if (now) assign();
  else shadow.slot.assign();
  followChildren(content, assign);
}

function stop(now = true): void {
  cancelAnimationFrame(pendingStart);
  if (!active) return;
  const { content } = active;
  active = null;
  assignAll(content, now);
}

const factsOf = (block: Element) => ({ kind: block.localName, textLength: block.textContent?.length ?? 0 });

/**
 * A long document gets its window before its first block arrives: the blocks beyond it are
 * never laid out, and no frame drops the boxes of a whole document (changing what a slot is
 * assigned lays out again all it was assigned and is assigned). Answers whether it has one.
 */
function startArriving(content: HTMLElement, scroll: HTMLElement): boolean {
  stop(false);
  if (typeof HTMLSlotElement.prototype.assign !== "function") return false;
  const blocks: Element[] = [];
  const window = new BlockWindow([], new SlotSurface(content, blocks, shadowOf(content), scroll));
  const state = { window, content, blocks, index: new Map<Element, number>(), arriving: true };
  active = state;
  window.follow();
  followChildren(content, (records) => {
    if (active !== state) return;
    const added = records.every((record) => !record.removedNodes.length) ? blocksAddedAtEnd(blocks, content) : undefined;
    if (!state.arriving || !added) return stop();
    for (const block of added) {
      state.index.set(block, blocks.length);
      blocks.push(block);
    }
    window.append(added.map(factsOf));
  });
  return true;
}

/**
 * Handles now the changes to the children not yet reported: a document completes (its last piece
 * inserted) or is replaced in the same task, before the observer's report.
 */
function takeChanges(): void {
  const records = followAll?.takeRecords() ?? [];
  if (records.length) followChanges?.(records);
}

/** The elements after the last known block, when the children only grew at the end. */
function blocksAddedAtEnd(blocks: Element[], content: HTMLElement): Element[] | undefined {
  const last = blocks[blocks.length - 1];
  if (last && last.parentNode !== content) return undefined;
  const added: Element[] = [];
  for (let block = last ? last.nextElementSibling : content.firstElementChild; block; block = block.nextElementSibling) {
    added.push(block);
  }
  return added;
}

function start(content: HTMLElement, scroll: HTMLElement): void {
  stop();
  const blocks = [...content.children];
  if (blocks.length < WINDOW_BLOCKS) return;
  followAll?.disconnect();
  followAll = null;
  // Every block is laid out until the shadow root comes: the reader may have scrolled while the
  // document arrived, and the block being read stays where it is.
  const reading = blockAtTop(blocks, scroll.getBoundingClientRect().top);
  const screen = blocks[reading].getBoundingClientRect().top;
  const window = new BlockWindow(blocks.map(factsOf), new SlotSurface(content, blocks, shadowOf(content), scroll));
  active = { window, content, blocks, index: new Map(blocks.map((block, i) => [block, i])), arriving: false };
  window.reveal(reading);
  scroll.scrollTop += blocks[reading].getBoundingClientRect().top - screen;
  window.follow();
  // Children changed under the window (nothing should change a complete document): show them all.
  followChildren(content, () => stop());
}

/** The first laid-out block reaching below a screen offset (a binary search: tops only grow). */
function blockAtTop(blocks: Element[], top: number): number {
  let low = 0;
  let high = blocks.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (blocks[middle].getBoundingClientRect().bottom > top) high = middle;
    else low = middle + 1;
  }
  return low;
}

/** The index of the top-level block holding a node, when a window is active. */
function blockIndex(node: Node): number | undefined {
  if (!active) return undefined;
  let element: Node | null = node;
  while (element && element.parentNode !== active.content) element = element.parentNode;
  return element ? active.index.get(element as Element) : undefined;
}

/**
 * Lays out the block holding a node, so that it can be measured and scrolled to: whatever
 * finds, links to or restores a place in the document calls this first.
 */
export function reveal(node: Node): void {
  const index = blockIndex(node);
  if (index !== undefined) active!.window.reveal(index);
}

/** Lays out the blocks a selection spans, so that copying it copies their text. */
function coverSelection(): void {
  const selection = document.getSelection();
  if (!active || !selection || selection.isCollapsed || !selection.rangeCount) return;
  const range = selection.getRangeAt(0);
  const { blocks } = active;
  const first = blockIndex(range.startContainer) ?? (range.intersectsNode(blocks[0]) ? 0 : undefined);
  const last = blockIndex(range.endContainer) ?? (range.intersectsNode(blocks[blocks.length - 1]) ? blocks.length - 1 : undefined);
  if (first !== undefined && last !== undefined) active.window.cover(first, last + 1);
}

/**
 * Applies a change that rescales the document (the zoom) and keeps the block being read at the
 * view's top; false when no window is active (the caller keeps the place its own way).
 */
export function rescale(change: () => void): boolean {
  if (!active) return false;
  active.window.remeasure(change);
  return true;
}

/** Every block laid out, for printing (the host's print and the PDF export); answers the way back. */
export function layOutEverything(): () => void {
  const window = active?.window;
  window?.showAll();
  return () => window?.back();
}

/**
 * Home and End jump at once to the first or last block laid out: a smooth scroll aims at the end
 * the estimates gave when it began, short of the real one once blocks are measured on the way.
 */
function jumpToAnEnd(event: KeyboardEvent, scroll: HTMLElement): void {
  if (!active || (event.key !== "Home" && event.key !== "End")) return;
  if (event.altKey || event.shiftKey || event.ctrlKey || event.metaKey || isModalOpen()) return;
  const target = event.target;
  if (isTypingTarget(target) || !(target === document.body || (target instanceof Node && scroll.contains(target)))) return;
  event.preventDefault();
  const { blocks, window } = active;
  window.reveal(event.key === "Home" ? 0 : blocks.length - 1);
  scroll.scrollTop = event.key === "Home" ? 0 : scroll.scrollHeight;
}

export function wireLayoutWindow(scroll: HTMLElement): void {
  onDocumentArriving((content) => startArriving(content, scroll));
  onDocumentRendered((rendered) => {
    takeChanges();
    if (active?.arriving && active.content === rendered) {
      active.arriving = false;
      // The last block may have grown after it was measured (a list arriving in pieces).
      active.window.remeasure();
      return;
    }
    stop();
    if (rendered.childElementCount < WINDOW_BLOCKS) return;
    // The frame that completes a document in one pass lays it all out anyway; the window comes
    // in the frame after it, where finding the block in view reads a layout that is already done.
    pendingStart = requestAnimationFrame(() => start(rendered, scroll));
  });
  // The document shown keeps its window until another one comes in (and should the new one fail,
  // stays shown as it was): laying the old one out whole first would only cost a long frame.
  onBeforeDocumentReplaced(() => cancelAnimationFrame(pendingStart));
  scroll.addEventListener("scroll", () => active?.window.follow(), { passive: true });
  // The column's width, the zoom or the theme changed: the blocks' heights did too.
  // (The first width comes with the observer's first report: reading it here would lay the
  // empty page out during start-up.)
  let width: number | undefined;
  new ResizeObserver(() => {
    const known = width;
    width = scroll.clientWidth;
    if (known !== undefined && width !== known) active?.window.remeasure();
  }).observe(scroll);
  new MutationObserver(() => active?.window.remeasure()).observe(document.documentElement, {
    attributes: true,
    attributeFilter: ["style", "data-theme"],
  });
  let back: (() => void) | null = null;
  window.addEventListener("beforeprint", () => (back ??= layOutEverything()));
  window.addEventListener("afterprint", () => {
    back?.();
    back = null;
  });
  document.addEventListener("copy", coverSelection, { capture: true });
  window.addEventListener("keydown", (event) => jumpToAnEnd(event, scroll));
}
