/**
 * Lays out only the top-level blocks of a long document near the view. `#content` becomes a
 * shadow host whose shadow root holds a spacer, one manually assigned `<slot>` and a spacer; the
 * slot is handed the blocks in the window, and blocks assigned nowhere get no style and no boxes.
 * `#content`'s own children and their markup stay exactly as rendered (exports, ids and links
 * read them). A document rendered piece by piece (a long one) has its window from its first
 * piece on; a document rendered in one pass gets one once complete only when it has
 * `WINDOW_BLOCKS` blocks, and short ones are left alone.
 *
 * A long table among the blocks is shown by a stand-in (`TableWindow`) between two slots: the
 * real table is assigned nowhere, and the stand-in's copies are what find, the reading position
 * and the keys measure (`shownNode`, `shownRange`).
 *
 * A shadow root cannot be taken off again: once attached, every later document is handed to the
 * slot whole (all assigned, which lays out exactly as without a shadow root) until it is long
 * enough for a window of its own.
 */
import { BlockWindow } from "./block-window";
import { existingShadow, resetToOneSlot, shadowOf, SlotSurface } from "./slot-surface";
import { isWindowable, TABLE_WINDOW, TableWindow } from "./table-window";
import { onBeforeDocumentReplaced, onDocumentArriving, onDocumentRendered } from "../document-events";
import { isModalOpen, isTypingTarget } from "../keyboard";

/** Top-level blocks from which a document rendered in one pass gets a window (the 20 KB start-up has ~100). */
export const WINDOW_BLOCKS = 1000;

let active: {
  window: BlockWindow;
  surface: SlotSurface;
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


/**
 * Hands every child of `content` to its slot whenever the children change, and now unless the
 * document is about to be replaced: any change to what a slot is assigned lays out everything
 * assigned again, and the old document's blocks are not worth that.
 */
function assignAll(content: HTMLElement, now = true): void {
  const shadow = existingShadow(content);
  if (!shadow) return;
  const assign = () =>
    shadow.slot.assign(...[...content.childNodes].filter((node) => node instanceof Element || node instanceof Text));
  resetToOneSlot(shadow);
  if (now) assign();
  else shadow.slot.assign();
  followChildren(content, assign);
}

function stop(now = true): void {
  cancelAnimationFrame(pendingStart);
  if (!active) return;
  const { content } = active;
  active = null;
  watchGrowingTable(undefined);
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
  const surface = new SlotSurface(content, blocks, shadowOf(content), scroll);
  const window = new BlockWindow([], surface);
  const state = { window, surface, content, blocks, index: new Map<Element, number>(), arriving: true };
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
    if (added.length) watchGrowingTable(blocks.length - 1);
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
  const surface = new SlotSurface(content, blocks, shadowOf(content), scroll);
  const window = new BlockWindow(blocks.map(factsOf), surface);
  active = { window, surface, content, blocks, index: new Map(blocks.map((block, i) => [block, i])), arriving: false };
  showLongTablesByStandIns();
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
  if (index === undefined) return;
  active!.window.reveal(index);
  active!.surface.attachedWindow(index)?.reveal(node);
}

/**
 * The node on screen for a node of the document: itself, or its copy while a stand-in shows its
 * table (nothing while its row is not copied in). What measures or paints a place reads this.
 */
export function shownNode(node: Node): Node | undefined {
  const index = blockIndex(node);
  const table = index === undefined ? undefined : active!.surface.attachedWindow(index);
  return table ? table.shownNode(node) : node;
}

/** A range of the document as it is on screen (see `shownNode`), or nothing while it is not. */
export function shownRange(range: Range): Range | undefined {
  const start = shownNode(range.startContainer);
  const end = shownNode(range.endContainer);
  if (start === range.startContainer && end === range.endContainer) return range;
  if (!start || !end) return undefined;
  const shown = document.createRange();
  shown.setStart(start, range.startOffset);
  shown.setEnd(end, range.endOffset);
  return shown;
}

/**
 * Tells `listener` when other rows of a long table were copied in (after the moves of one task):
 * what painted their old copies paints again.
 */
export function onRowsShown(listener: () => void): void {
  rowsShownListeners.push(listener);
}
const rowsShownListeners: (() => void)[] = [];
let rowsShownPending = false;

function rowsShown(): void {
  if (rowsShownPending) return;
  rowsShownPending = true;
  queueMicrotask(() => {
    rowsShownPending = false;
    for (const listener of rowsShownListeners) listener();
  });
}

/** A block is shown by a stand-in of its table from the next `show` on. */
function addStandIn(surface: SlotSurface, index: number, table: HTMLTableElement): void {
  surface.addWindow(index, new TableWindow(table, surface.frame, rowsShown));
}

/** The document's long plain tables are shown by stand-ins from the next `show` on. */
function showLongTablesByStandIns(): void {
  if (!active) return;
  const { blocks, surface } = active;
  blocks.forEach((block, index) => {
    if (block.localName === "table" && !surface.windowOf(index) && isWindowable(block)) addStandIn(surface, index, block);
  });
}

/**
 * The table arriving at the document's end, watched as its rows come in: once it is long enough
 * it is shown by a stand-in, so that it is never laid out whole (and its boxes never torn down
 * at once), and the rows it gains join the stand-in's window.
 */
let growing: { index: number; observer: MutationObserver } | undefined;

function watchGrowingTable(index: number | undefined): void {
  if (growing && growing.index === index) return;
  growing?.observer.disconnect();
  growing = undefined;
  const state = active;
  const table = index === undefined ? undefined : state?.blocks[index];
  if (!state || index === undefined || !(table instanceof HTMLTableElement) || !table.tBodies[0]) return;
  const body = table.tBodies[0];
  const observer = new MutationObserver((records) => tableGrew(state, index, table, records));
  observer.observe(body, { childList: true });
  growing = { index, observer };
  tableGrew(state, index, table, []);
}

function tableGrew(state: NonNullable<typeof active>, index: number, table: HTMLTableElement, records: MutationRecord[]): void {
  if (active !== state) return;
  const { surface } = state;
  const shown = surface.windowOf(index);
  if (!shown) {
    if (table.tBodies[0].childElementCount >= TABLE_WINDOW.rows && isWindowable(table)) {
      addStandIn(surface, index, table);
      remeasure();
    }
    return;
  }
  if (records.every((record) => !record.removedNodes.length) && shown.catchUp()) return;
  // Something else came into the table: it is laid out itself from now on.
  watchGrowingTable(undefined);
  surface.dropWindow(index);
  remeasure();
}

/** Everything laid out follows the view: the blocks, then the rows of the tables among them. */
function follow(): void {
  if (!active) return;
  active.window.follow();
  for (const table of active.surface.attachedWindows()) table.follow();
}

/** Every height is stale (`change` rescales the document, or something else did). */
function remeasure(change: () => void = () => {}): void {
  const surface = active?.surface;
  active?.window.remeasure(() => {
    change();
    for (const table of surface?.attachedWindows() ?? []) table.remeasure();
  });
}

/** Lays out the blocks a selection spans, so that copying it copies their text. */
function coverSelection(): void {
  const selection = document.getSelection();
  if (!active || !selection || selection.isCollapsed || !selection.rangeCount) return;
  const range = selection.getRangeAt(0);
  const { blocks } = active;
  const first = blockIndex(range.startContainer) ?? (range.intersectsNode(blocks[0]) ? 0 : undefined);
  const last = blockIndex(range.endContainer) ?? (range.intersectsNode(blocks[blocks.length - 1]) ? blocks.length - 1 : undefined);
  if (first === undefined || last === undefined) return;
  // A long table's stand-in holds a few rows: the copy takes the whole table once laid out,
  // and the stand-in comes back after it.
  const { surface } = active;
  if ([...surface.windows().keys()].some((index) => index >= first && index <= last)) {
    surface.layOutTablesWhole(true);
    setTimeout(() => {
      if (active?.surface !== surface) return;
      surface.layOutTablesWhole(false);
      remeasure();
    });
  }
  active.window.cover(first, last + 1);
}

/**
 * Applies a change that rescales the document (the zoom) and keeps the block being read at the
 * view's top; false when no window is active (the caller keeps the place its own way).
 */
export function rescale(change: () => void): boolean {
  if (!active) return false;
  remeasure(change);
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
  const { blocks, window, surface } = active;
  const index = event.key === "Home" ? 0 : blocks.length - 1;
  window.reveal(index);
  if (event.key === "End") surface.attachedWindow(index)?.revealEnd();
  scroll.scrollTop = event.key === "Home" ? 0 : scroll.scrollHeight;
}

export function wireLayoutWindow(scroll: HTMLElement): void {
  onDocumentArriving((content) => startArriving(content, scroll));
  onDocumentRendered((rendered) => {
    takeChanges();
    if (active?.arriving && active.content === rendered) {
      active.arriving = false;
      watchGrowingTable(undefined);
      showLongTablesByStandIns();
      // The last rows may have come in the same task, unreported.
      active.surface.windows().forEach((table, index) => {
        if (table.catchUp()) table.completed();
        else active!.surface.dropWindow(index);
      });
      // The last block may have grown after it was measured (a list arriving in pieces).
      remeasure();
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
  scroll.addEventListener("scroll", follow, { passive: true });
  // The column's width, the zoom or the theme changed: the blocks' heights did too.
  // (The first width comes with the observer's first report: reading it here would lay the
  // empty page out during start-up.)
  let width: number | undefined;
  new ResizeObserver(() => {
    const known = width;
    width = scroll.clientWidth;
    if (known !== undefined && width !== known) remeasure();
  }).observe(scroll);
  new MutationObserver(() => remeasure()).observe(document.documentElement, {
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
