/**
 * A moving window of laid-out blocks: which of a long document's top-level blocks are laid out
 * for the view, kept around the view as the reader scrolls, with the room of the others held by
 * two spacers of measured or estimated height. The page's side (what "laid out", "measured" and
 * "scrolled" mean) is a `Surface`, so this logic runs the same against the web view and a test's
 * model of it.
 */
import { HeightEstimator } from "./estimates";
import { BlockHeights } from "./heights";
import { anchorAt, blocksAround, holds, spacers, viewTopFor, type Anchor, type BlockRange, type View } from "./window";

export interface Surface {
  /**
   * Lays out exactly the blocks [first, end), with spacers of these heights around them; `whole`
   * when every block is laid out as it is (printing), with no stand-in for any part of it.
   */
  show(range: BlockRange, before: number, after: number, whole?: boolean): void;
  /** Each laid-out block's height: from its top to the next one's (the last: to the after-spacer). */
  measure(range: BlockRange): number[];
  /** A laid-out block's top on screen. */
  screenTop(index: number): number;
  /** The view, its top measured from the first block's top (the before-spacer's top). */
  view(): View;
  /** The view's top on screen. */
  viewScreenTop(): number;
  scrollBy(delta: number): void;
}

/** What a block's height is guessed from until it is laid out. */
export interface BlockFacts {
  kind: string;
  textLength: number;
}

/** How many rounds a move takes at most to settle estimates that turned out wrong. */
const ROUNDS = 4;

export class BlockWindow {
  readonly heights = new BlockHeights();
  private readonly estimator = new HeightEstimator();
  private shown: BlockRange = { first: 0, end: 0 };
  /** Blocks measured at the last calibration: estimates are redone when that count doubles. */
  private calibratedAt = 0;
  private learned = 0;
  /** While every block is laid out: the block that was being read. */
  private beforeAll: Anchor | undefined;
  /**
   * How much taller the before-spacer is than the heights above the window say. When blocks
   * turn out taller or shorter than estimated, the spacer absorbs the difference rather than
   * the scroll position: setting that would stop a smooth scroll (End, Page Down) under way.
   */
  private shift = 0;
  private beforeHeight = 0;

  constructor(
    private readonly facts: BlockFacts[],
    private readonly surface: Surface,
  ) {
    for (const fact of facts) this.heights.append(this.estimator.estimate(fact.kind, fact.textLength));
  }

  /** Blocks added at the document's end while it arrives: estimated until laid out. */
  append(added: BlockFacts[]): void {
    for (const fact of added) {
      this.facts.push(fact);
      this.heights.append(this.estimator.estimate(fact.kind, fact.textLength));
    }
    if (this.beforeAll) {
      this.shown = { first: 0, end: this.facts.length };
      this.surface.show(this.shown, 0, 0, true);
      return;
    }
    // Their room goes into the after-spacer; laid out only when the view comes near them.
    this.surface.show(this.shown, this.beforeHeight, spacers(this.heights, this.shown).after);
    this.follow();
  }

  get range(): BlockRange {
    return { ...this.shown };
  }

  /** Lays out the blocks around the view, unless the blocks laid out still hold it. */
  follow(): void {
    if (this.beforeAll) return;
    const view = this.view();
    if (this.shown.end > this.shown.first && holds(this.heights, this.shown, view, view.height / 2)) return;
    this.placeAround(this.anchorOfView());
  }

  /** Lays out a block (and those around it) so that it can be measured and scrolled to. */
  reveal(index: number): void {
    if (index >= this.shown.first && index < this.shown.end) return;
    this.placeAround({ index, offset: 0 }, undefined, false, this.surface.viewScreenTop());
  }

  /** Lays out the blocks [first, end) too, besides those in view (a selection about to be copied). */
  cover(first: number, end: number): void {
    const range = { first: Math.min(first, this.shown.first), end: Math.max(end, this.shown.end) };
    if (range.first === this.shown.first && range.end === this.shown.end) return;
    this.placeAround(this.anchorOfView(), range);
  }

  /**
   * Every measurement is stale (the column's width, the zoom or the fonts changed), or is about
   * to be: `change` rescales the blocks (a zoom), and the block being read is found before it.
   */
  remeasure(change: () => void = () => {}): void {
    // The layout changed under the heights (a zoom scales every block): the block being read is
    // found on screen, where it is, not from the heights.
    const top = this.surface.viewScreenTop();
    let index = this.shown.first;
    while (index + 1 < this.shown.end && this.surface.screenTop(index + 1) <= top) index++;
    // How far the view's top is into the block (negative: the block starts below it).
    const into = index < this.shown.end ? top - this.surface.screenTop(index) : undefined;
    change();
    this.heights.forgetMeasurements();
    if (into === undefined) this.placeAround(this.anchorOfView(), undefined, true);
    else this.placeAround({ index, offset: Math.max(0, into) }, undefined, true, this.surface.viewScreenTop() - into);
  }

  /** Lays out every block (printing) until `back`, holding the block being read. */
  showAll(): void {
    if (this.beforeAll) return;
    const anchor = this.anchorOfView();
    const shown = anchor.index >= this.shown.first && anchor.index < this.shown.end;
    const screenBefore = shown ? this.surface.screenTop(anchor.index) : 0;
    this.shown = { first: 0, end: this.facts.length };
    this.shift = this.beforeHeight = 0;
    this.surface.show(this.shown, 0, 0, true);
    if (shown) this.surface.scrollBy(this.surface.screenTop(anchor.index) - screenBefore);
    // Heights are the window's, not this layout's: the way back starts from the same block.
    this.beforeAll = anchor;
  }

  /** The window again after `showAll`. */
  back(): void {
    const anchor = this.beforeAll;
    if (!anchor) return;
    this.beforeAll = undefined;
    this.placeAround(anchor);
  }

  /**
   * The view in the heights' terms. Inside the before-spacer, offsets scale to the room the
   * heights give it, so that the document's start is always at 0 whatever the spacer absorbed.
   */
  private view(): View {
    const view = this.surface.view();
    const room = this.heights.top(this.shown.first);
    const top =
      this.beforeHeight > 0 && view.top < this.beforeHeight
        ? (Math.max(0, view.top) * room) / this.beforeHeight
        : view.top - this.shift;
    return { top, height: view.height };
  }

  private anchorOfView(): Anchor {
    return anchorAt(this.heights, this.view().top) ?? { index: 0, offset: 0 };
  }

  /**
   * Lays out the blocks around an anchor (or a given range holding the view), measures them, and
   * keeps the anchor's block where it was on screen when it was laid out already, or puts the
   * view at its estimated place when it was not.
   */
  private placeAround(anchor: Anchor, fixed?: BlockRange, force = false, screenTop?: number): void {
    if (!this.facts.length) return;
    const wasShown = anchor.index >= this.shown.first && anchor.index < this.shown.end;
    // Where the anchor's block stays on screen: where it is, or where the estimates put it.
    const wanted =
      screenTop ??
      (wasShown
        ? this.surface.screenTop(anchor.index)
        : this.surface.viewScreenTop() + this.heights.top(anchor.index) - this.view().top);
    for (let round = 0; round < ROUNDS; round++) {
      this.calibrateWhenDue();
      const height = this.surface.view().height;
      const view = { top: viewTopFor(this.heights, anchor), height };
      const range = fixed ?? blocksAround(this.heights, view, height);
      const unchanged = range.first === this.shown.first && range.end === this.shown.end;
      if (unchanged && round > 0) break;
      const room = spacers(this.heights, range);
      // The document's start has no room to absorb anything.
      if (range.first === 0) this.shift = 0;
      this.beforeHeight = Math.max(0, room.before + this.shift);
      this.surface.show(range, this.beforeHeight, room.after);
      this.shown = range;
      this.measure(range, force);
      force = false;
      if (fixed) break;
      // Estimates above the anchor inside the new range turned into measurements: the anchor's
      // place moved, and the range may no longer hold the view; a next round settles it.
      if (holds(this.heights, range, { top: viewTopFor(this.heights, anchor), height }, height / 2)) break;
    }
    this.hold(anchor.index, wanted);
  }

  /** Puts a laid-out block back at a place on screen, by the before-spacer where it can. */
  private hold(index: number, wanted: number): void {
    const delta = this.surface.screenTop(index) - wanted;
    if (Math.abs(delta) < 0.5) return;
    const room = spacers(this.heights, this.shown);
    if (this.shown.first > 0 && this.beforeHeight - delta >= 0) {
      this.beforeHeight -= delta;
      this.shift = this.beforeHeight - room.before;
      this.surface.show(this.shown, this.beforeHeight, room.after);
    } else {
      this.surface.scrollBy(delta);
    }
  }

  private measure(range: BlockRange, force: boolean): void {
    const measured = this.surface.measure(range);
    for (let index = range.first; index < range.end; index++) {
      const height = measured[index - range.first];
      if (!this.heights.isMeasured(index)) {
        const fact = this.facts[index];
        this.estimator.learn(fact.kind, fact.textLength, height);
        this.learned += 1;
      }
      if (force || !this.heights.isMeasured(index) || this.heights.height(index) !== height) {
        this.heights.measure(index, height);
      }
    }
  }

  /** Redoes every estimate once the blocks measured since the last time have doubled. */
  private calibrateWhenDue(): void {
    if (this.learned < Math.max(1, this.calibratedAt * 2)) return;
    this.calibratedAt = this.learned;
    this.facts.forEach((fact, index) => this.heights.estimate(index, this.estimator.estimate(fact.kind, fact.textLength)));
  }
}
