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
import { isWindowable, TABLE_WINDOW, TableWindow, type Frame } from "./table-window";
import type { BlockRange } from "./window";
import { onBeforeDocumentReplaced, onDocumentArriving, onDocumentRendered } from "../document-events";
import { isModalOpen, isTypingTarget } from "../keyboard";

/** Top-level blocks from which a document rendered in one pass gets a window (the 20 KB start-up has ~100). */
export const WINDOW_BLOCKS = 1000;

interface Shadow {
  root: ShadowRoot;
  /** The first slot: the only one unless a table is shown by a stand-in. */
  slot: HTMLSlotElement;
  /** The slots in order, each with the blocks [first, end) it was assigned. */
  slots: { slot: HTMLSlotElement; assigned: BlockRange }[];
  before: HTMLElement;
  after: HTMLElement;
  /** What lies between the spacers: slots, and the stand-ins of tables between them. */
  parts: Node[];
  /** The document's style sheets are copied in (the stand-ins need them). */
  styled: boolean;
}

const shadows = new WeakMap<HTMLElement, Shadow>();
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

function spacer(): HTMLElement {
  const element = document.createElement("div");
  element.setAttribute("aria-hidden", "true");
  return element;
}

function shadowOf(content: HTMLElement): Shadow {
  let shadow = shadows.get(content);
  if (!shadow) {
    const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
    const slot = document.createElement("slot");
    shadow = {
      root,
      slot,
      slots: [{ slot, assigned: { first: -1, end: -1 } }],
      before: spacer(),
      after: spacer(),
      parts: [slot],
      styled: false,
    };
    root.append(shadow.before, slot, shadow.after);
    shadows.set(content, shadow);
  }
  return shadow;
}

/** Puts these parts between the spacers, unless they are there already. */
function setParts(shadow: Shadow, parts: Node[]): void {
  if (parts.length === shadow.parts.length && parts.every((part, i) => part === shadow.parts[i])) return;
  shadow.root.replaceChildren(shadow.before, ...parts, shadow.after);
  shadow.parts = parts;
}

/** The document's rules in the shadow tree, copied once: a stand-in is styled as the table it shows. */
function styleShadow(shadow: Shadow): void {
  if (shadow.styled) return;
  shadow.styled = true;
  const rulesOf = (sheet: CSSStyleSheet): string[] =>
    [...sheet.cssRules].flatMap((rule) =>
      rule instanceof CSSImportRule ? (rule.styleSheet ? rulesOf(rule.styleSheet) : []) : [rule.cssText],
    );
  const copy = new CSSStyleSheet();
  copy.replaceSync([...document.styleSheets].flatMap(rulesOf).join("\n"));
  shadow.root.adoptedStyleSheets = [copy];
}

class SlotSurface implements Surface {
  /** What the shadow tree shows: nothing known until the first `show`. */
  private shownRange: BlockRange = { first: -1, end: -1 };
  private shownWhole = false;
  /** The long tables shown by stand-ins, by block index, and those whose stand-in is on the page. */
  private windowsByIndex = new Map<number, TableWindow>();
  private attached = new Map<number, TableWindow>();
  private windowsChanged = false;
  private tablesWhole = false;
  private beforeHeight = 0;
  private afterHeight = 0;

  constructor(
    private readonly content: HTMLElement,
    private readonly blocks: Element[],
    private readonly shadow: Shadow,
    private readonly scroll: HTMLElement,
  ) {}

  /** What a stand-in measures the view against. */
  frame(): Frame {
    return { scroll: this.scroll, zoom: () => this.zoom() };
  }

  /** From the next `show` on, a block is shown by a stand-in. */
  addWindow(index: number, table: TableWindow): void {
    styleShadow(this.shadow);
    this.windowsByIndex.set(index, table);
    this.windowsChanged = true;
  }

  /** From the next `show` on, a block is laid out itself again. */
  dropWindow(index: number): void {
    this.windowsChanged ||= this.windowsByIndex.delete(index);
  }

  /**
   * Lays the tables shown by stand-ins out themselves (a copy of a selection spanning one takes
   * the text of what is laid out), or shows the stand-ins again.
   */
  layOutTablesWhole(whole: boolean): void {
    if (whole === this.tablesWhole) return;
    this.tablesWhole = whole;
    this.windowsChanged = true;
    this.show(this.shownRange, this.beforeHeight, this.afterHeight, this.shownWhole);
  }

  windowOf(index: number): TableWindow | undefined {
    return this.windowsByIndex.get(index);
  }

  windows(): ReadonlyMap<number, TableWindow> {
    return this.windowsByIndex;
  }

  /** The stand-in on the page for a block, if it has one there. */
  attachedWindow(index: number): TableWindow | undefined {
    return this.attached.get(index);
  }

  /** Every stand-in on the page (to follow the view, or be measured again). */
  attachedWindows(): Iterable<TableWindow> {
    return this.attached.values();
  }

  show(range: BlockRange, before: number, after: number, whole = false): void {
    this.shadow.before.style.height = `${before}px`;
    this.shadow.after.style.height = `${after}px`;
    this.beforeHeight = before;
    this.afterHeight = after;
    // Any change to what a slot is assigned lays out again all it holds (a long table: seconds),
    // so a slot is assigned only what it does not hold already.
    const same = range.first === this.shownRange.first && range.end === this.shownRange.end;
    if (same && whole === this.shownWhole && !this.windowsChanged) return;
    this.shownRange = { ...range };
    this.shownWhole = whole;
    this.windowsChanged = false;
    const parts: Node[] = [];
    const attached = new Map<number, TableWindow>();
    let slots = 0;
    const assign = (first: number, end: number) => {
      const entry = (this.shadow.slots[slots] ??= { slot: document.createElement("slot"), assigned: { first: -1, end: -1 } });
      slots += 1;
      if (entry.assigned.first !== first || entry.assigned.end !== end) {
        entry.slot.assign(...this.blocks.slice(first, end));
        entry.assigned = { first, end };
      }
      parts.push(entry.slot);
    };
    let runStart = range.first;
    for (let index = range.first; index < range.end && !whole && !this.tablesWhole; index++) {
      const table = this.windowsByIndex.get(index);
      if (!table) continue;
      assign(runStart, index);
      parts.push(table.element);
      attached.set(index, table);
      runStart = index + 1;
    }
    assign(runStart, range.end);
    // Slots no longer in use let go of their blocks.
    for (const entry of this.shadow.slots.slice(slots)) {
      if (entry.assigned.end > entry.assigned.first) entry.slot.assign();
      entry.assigned = { first: -1, end: -1 };
    }
    setParts(this.shadow, parts);
    const arrived = [...attached].filter(([index]) => !this.attached.has(index));
    this.attached = attached;
    for (const [, table] of arrived) table.follow();
  }

  /** What lays out a block: its stand-in while it has one on the page, or itself. */
  private laidOut(index: number): Element {
    return this.attached.get(index)?.element ?? this.blocks[index];
  }

  measure(range: BlockRange): number[] {
    const tops: number[] = [];
    for (let index = range.first; index < range.end; index++) tops.push(this.laidOut(index).getBoundingClientRect().top);
    tops.push(this.shadow.after.getBoundingClientRect().top);
    return tops.slice(1).map((top, i) => Math.max(0, top - tops[i]));
  }

  screenTop(index: number): number {
    return this.laidOut(index).getBoundingClientRect().top;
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
  for (const entry of shadow.slots) entry.assigned = { first: -1, end: -1 };
  for (const entry of shadow.slots.slice(1)) entry.slot.assign();
  setParts(shadow, [shadow.slot]);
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

/** The document's long plain tables are shown by stand-ins from the next `show` on. */
function showLongTablesByStandIns(): void {
  if (!active) return;
  const { blocks, surface } = active;
  blocks.forEach((block, index) => {
    if (block.localName === "table" && !surface.windowOf(index) && isWindowable(block)) {
      surface.addWindow(index, new TableWindow(block, surface.frame(), rowsShown));
    }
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
      surface.addWindow(index, new TableWindow(table, surface.frame(), rowsShown));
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
