/**
 * What `#content`'s shadow root shows: a spacer, the blocks in the window (handed to manually
 * assigned slots), a spacer. A long table among those blocks is shown by its stand-in between
 * two slots, and assigned to none.
 */
import type { Surface } from "./block-window";
import type { TableWindow } from "./table-window";
import { heightsBetween, ViewFrame } from "./view-frame";
import type { BlockRange } from "./window";

export interface Shadow {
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

function spacer(): HTMLElement {
  const element = document.createElement("div");
  element.setAttribute("aria-hidden", "true");
  return element;
}

export function shadowOf(content: HTMLElement): Shadow {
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

export class SlotSurface implements Surface {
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
    content: HTMLElement,
    private readonly blocks: Element[],
    private readonly shadow: Shadow,
    scroll: HTMLElement,
  ) {
    this.frame = new ViewFrame(scroll, content);
    // What the slots hold is known only once this window has assigned them.
    for (const entry of shadow.slots) entry.assigned = { first: -1, end: -1 };
  }

  /** What this window and its stand-ins measure the view against. */
  readonly frame: ViewFrame;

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
    const laidOut: Element[] = [];
    for (let index = range.first; index < range.end; index++) laidOut.push(this.laidOut(index));
    return heightsBetween(laidOut, this.shadow.after);
  }

  screenTop(index: number): number {
    return this.laidOut(index).getBoundingClientRect().top;
  }

  view() {
    return this.frame.view(this.shadow.before);
  }

  viewScreenTop(): number {
    return this.frame.screenTop();
  }

  scrollBy(delta: number): void {
    this.frame.scrollBy(delta);
  }
}

/** The shadow of a content element, if it has one yet. */
export function existingShadow(content: HTMLElement): Shadow | undefined {
  return shadows.get(content);
}

/** Back to the one slot, assigned nothing known (the caller assigns it). */
export function resetToOneSlot(shadow: Shadow): void {
  shadow.before.style.height = shadow.after.style.height = "0px";
  for (const entry of shadow.slots) entry.assigned = { first: -1, end: -1 };
  for (const entry of shadow.slots.slice(1)) entry.slot.assign();
  setParts(shadow, [shadow.slot]);
}
