/**
 * Which top-level blocks a window lays out for a scroll position, the room the others take, and
 * the block to hold still when heights change. Offsets are measured from the first block's top
 * (the scroll position minus where the document starts).
 */
import type { BlockHeights } from "./heights";

/** The part of the document in view. */
export interface View {
  top: number;
  height: number;
}

/** Blocks [first, end) laid out. */
export interface BlockRange {
  first: number;
  end: number;
}

/** The blocks a view shows plus `margin` of room above and below it (at least one block). */
export function blocksAround(heights: BlockHeights, view: View, margin: number): BlockRange {
  if (!heights.count) return { first: 0, end: 0 };
  const first = heights.indexAt(Math.max(0, view.top - margin));
  const last = heights.indexAt(view.top + view.height + margin);
  return { first, end: Math.max(first, last) + 1 };
}

/**
 * Whether a laid-out range still holds the view with `slack` to spare on each side (where the
 * document has room): the window moves only when it does not, so small scrolls change nothing.
 */
export function holds(heights: BlockHeights, range: BlockRange, view: View, slack: number): boolean {
  if (range.end <= range.first) return heights.count === 0;
  const above = Math.max(0, view.top - slack);
  const below = Math.min(heights.total, view.top + view.height + slack);
  return heights.top(range.first) <= above && heights.top(range.end) >= below;
}

/** The room the blocks before and after a range take. */
export function spacers(heights: BlockHeights, range: BlockRange): { before: number; after: number } {
  return { before: heights.top(range.first), after: heights.total - heights.top(range.end) };
}

/** A block and how far into it the view's top lies. */
export interface Anchor {
  index: number;
  offset: number;
}

/** The block under the view's top: it is what the reader is looking at. */
export function anchorAt(heights: BlockHeights, viewTop: number): Anchor | undefined {
  if (!heights.count) return undefined;
  const index = heights.indexAt(Math.max(0, viewTop));
  return { index, offset: Math.max(0, viewTop - heights.top(index)) };
}

/**
 * The view's top that shows the anchor's block where it was, once heights before it (or its own)
 * have changed: blocks above the view that turn out taller or shorter than estimated move
 * nothing on screen.
 */
export function viewTopFor(heights: BlockHeights, anchor: Anchor): number {
  return heights.top(anchor.index) + Math.min(anchor.offset, heights.height(anchor.index));
}
