import { describe, expect, it } from "vitest";
import { BlockWindow, type BlockFacts, type Surface } from "./block-window";
import type { BlockRange } from "./window";

/**
 * A model of the page: blocks of known true heights, of which only the range shown is laid out,
 * spacers of the heights given, and a scroll position the browser clamps to the content.
 */
class ModelPage implements Surface {
  shown: BlockRange = { first: 0, end: 0 };
  before = 0;
  after = 0;
  scrollTop = 0;
  shows = 0;
  windowScrolls = 0;

  constructor(
    readonly trueHeights: number[],
    readonly viewHeight = 600,
    /** Room above the first block (the document's padding). */
    readonly padding = 0,
  ) {}

  private laidOut(): number {
    let sum = 0;
    for (let i = this.shown.first; i < this.shown.end; i++) sum += this.trueHeights[i];
    return sum;
  }

  get total(): number {
    return this.padding + this.before + this.laidOut() + this.after;
  }

  private clamp(): void {
    this.scrollTop = Math.max(0, Math.min(this.scrollTop, this.total - this.viewHeight));
  }

  show(range: BlockRange, before: number, after: number): void {
    Object.assign(this, { shown: range, before, after });
    this.shows += 1;
    this.clamp();
  }

  measure(range: BlockRange): number[] {
    return this.trueHeights.slice(range.first, range.end);
  }

  /** Where a block lies in the page; only laid-out blocks have a place. */
  position(index: number): number {
    if (index < this.shown.first || index >= this.shown.end) throw new Error(`block ${index} is not laid out`);
    let top = this.padding + this.before;
    for (let i = this.shown.first; i < index; i++) top += this.trueHeights[i];
    return top;
  }

  screenTop(index: number): number {
    return this.position(index) - this.scrollTop;
  }

  view() {
    return { top: this.scrollTop - this.padding, height: this.viewHeight };
  }

  viewScreenTop(): number {
    return 0;
  }

  /** The window's own scrolling: it would stop a smooth scroll under way. */
  scrollBy(delta: number): void {
    this.windowScrolls += 1;
    this.userScroll(delta);
  }

  userScroll(delta: number): void {
    this.scrollTop += delta;
    this.clamp();
  }

  /** The laid-out blocks cover the whole view: nothing blank shows. */
  covered(): boolean {
    const start = this.padding + this.before;
    const end = start + this.laidOut();
    return (this.before === 0 || start <= this.scrollTop) && end >= Math.min(this.scrollTop + this.viewHeight, this.total);
  }

  /** The laid-out block at the view's top and its place on screen. */
  blockAtTop(): { index: number; screen: number } {
    for (let i = this.shown.first; i < this.shown.end; i++) {
      if (this.position(i) + this.trueHeights[i] > this.scrollTop) return { index: i, screen: this.screenTop(i) };
    }
    throw new Error("no laid-out block in view");
  }
}

const facts = (count: number): BlockFacts[] =>
  Array.from({ length: count }, (_, i) => ({ kind: i % 10 === 0 ? "h2" : "p", textLength: 100 + ((i * 37) % 400) }));

/** True heights unlike any estimate: paragraphs by their text, a code block of 900 px in every 25. */
function unlike(count: number): number[] {
  return facts(count).map((fact, i) => (i % 25 === 7 ? 900 : fact.kind === "h2" ? 44 : 20 + fact.textLength / 3));
}

const documents: Array<[string, number[]]> = [
  ["blocks as tall as estimated", Array.from({ length: 3000 }, () => 60)],
  ["blocks far from their estimates", unlike(3000)],
];

describe("a window of laid-out blocks", () => {
  it.each(documents)("never shows a blank view or moves the block being read, scrolling down and up (%s)", (_, heights) => {
    const page = new ModelPage(heights);
    const win = new BlockWindow(facts(heights.length), page);
    win.follow();
    expect(page.covered()).toBe(true);
    for (const step of [...Array(400).fill(170), ...Array(400).fill(-170)]) {
      page.userScroll(step);
      const seen = page.covered() ? page.blockAtTop() : undefined;
      win.follow();
      expect(page.covered()).toBe(true);
      if (seen) expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
    }
    // Corrections went into the spacer, never into the scroll position (but at the very start).
    expect(page.windowScrolls).toBeLessThanOrEqual(2);
  });

  it.each(documents)("reaches the end and the start in one jump each (%s)", (_, heights) => {
    const page = new ModelPage(heights);
    const win = new BlockWindow(facts(heights.length), page);
    win.follow();
    page.userScroll(1e9);
    win.follow();
    expect(page.covered()).toBe(true);
    expect(page.shown.end).toBe(heights.length);
    page.userScroll(-1e9);
    win.follow();
    expect([page.covered(), page.shown.first, page.scrollTop]).toEqual([true, 0, 0]);
  });

  it("starts at the document's top, its padding in view, and keeps it there", () => {
    const page = new ModelPage(unlike(3000), 600, 32);
    const win = new BlockWindow(facts(3000), page);
    win.reveal(0);
    page.userScroll(-1e9);
    win.follow();
    expect([page.scrollTop, page.shown.first, page.covered()]).toEqual([0, 0, true]);
    expect(win.range.end).toBeGreaterThan(5);
    page.userScroll(10);
    win.follow();
    expect(win.range.end).toBeGreaterThan(5);
  });

  it("lays out only a few screens' worth and moves only when the view nears an edge", () => {
    const page = new ModelPage(Array.from({ length: 3000 }, () => 60));
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    expect(win.range.end - win.range.first).toBeLessThanOrEqual(31); // a view and one below
    const shows = page.shows;
    page.userScroll(100);
    win.follow();
    expect(page.shows).toBe(shows);
  });

  it("reveals a far block: laid out, with the view put at it", () => {
    const page = new ModelPage(unlike(3000));
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    win.reveal(2500);
    expect(page.screenTop(2500)).toBeCloseTo(0, 6);
    expect(page.covered()).toBe(true);
    const shows = page.shows;
    win.reveal(2501); // laid out already: nothing moves
    expect(page.shows).toBe(shows);
  });

  it("covers a selection's blocks without moving what is in view", () => {
    const page = new ModelPage(unlike(3000));
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    page.userScroll(50_000);
    win.follow();
    const seen = page.blockAtTop();
    win.cover(3, seen.index + 5);
    expect(win.range.first).toBe(3);
    expect(page.screenTop(seen.index)).toBe(seen.screen);
  });

  it("lays out everything for printing, and comes back to the block being read afterwards", () => {
    const page = new ModelPage(unlike(3000));
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    page.userScroll(40_000);
    win.follow();
    const seen = page.blockAtTop();
    win.showAll();
    expect([page.shown, page.before, page.after]).toEqual([{ first: 0, end: 3000 }, 0, 0]);
    expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
    win.follow(); // scrolling while printing moves nothing
    expect(page.shown).toEqual({ first: 0, end: 3000 });
    win.back();
    expect(page.covered()).toBe(true);
    expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
    expect(win.range.end - win.range.first).toBeLessThan(100);
  });

  it("re-measures after the blocks changed size, holding the block being read", () => {
    const heights = unlike(3000);
    const page = new ModelPage(heights);
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    page.userScroll(30_000);
    win.follow();
    heights.forEach((height, i) => (heights[i] = height * 1.5)); // zoomed in
    const seen = page.blockAtTop();
    win.remeasure();
    expect(page.covered()).toBe(true);
    expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
    expect(win.heights.height(seen.index)).toBe(heights[seen.index]);
  });

  it.each(documents)("lays out only the view's blocks of a document arriving in pieces, wherever the reader is (%s)", (_, heights) => {
    const page = new ModelPage(heights);
    const all = facts(heights.length);
    const arrived: BlockFacts[] = [];
    const win = new BlockWindow(arrived, page);
    win.follow();
    let seen: { index: number; screen: number } | undefined;
    for (let first = 0; first < all.length; first += 300) {
      win.append(all.slice(first, first + 300));
      expect(page.covered()).toBe(true);
      expect(win.range.end - win.range.first).toBeLessThan(100);
      if (seen) expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
      // Halfway through, the reader scrolls down into what has arrived; nothing moves after.
      if (first === 1500) {
        page.userScroll(20_000);
        win.follow();
        seen = page.blockAtTop();
      }
    }
    expect([page.before + page.after > 0, arrived.length]).toEqual([true, heights.length]);
    page.userScroll(1e9);
    win.follow();
    expect([page.covered(), page.shown.end]).toEqual([true, heights.length]);
  });

  it.each([
    ["zoomed in", 1.25],
    ["zoomed out", 0.8],
  ])("holds the block being read through a change that rescales every block (%s)", (_, scale) => {
    const heights = unlike(3000);
    const page = new ModelPage(heights);
    const win = new BlockWindow(facts(3000), page);
    win.follow();
    win.reveal(2200);
    page.userScroll(30); // partway into the block
    win.follow();
    const seen = page.blockAtTop();
    // The scroll position stays as it was while the blocks grow or shrink under it: the block
    // at the view's top afterwards is another one, unless the place is found before the change.
    win.remeasure(() => heights.forEach((height, i) => (heights[i] = height * scale)));
    expect(page.covered()).toBe(true);
    expect(page.screenTop(seen.index)).toBeCloseTo(seen.screen, 6);
  });
});
