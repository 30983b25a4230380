import { describe, expect, it } from "vitest";
import { BlockHeights } from "./heights";
import { anchorAt, blocksAround, holds, spacers, viewTopFor, type BlockRange } from "./window";

/** 100 blocks of 50 px: block k spans [50k, 50k + 50). */
function even(count = 100, height = 50): BlockHeights {
  const heights = new BlockHeights();
  for (let k = 0; k < count; k++) heights.append(height);
  return heights;
}

describe("the blocks a window lays out", () => {
  it.each<[string, number, BlockRange]>([
    ["at the start", 0, { first: 0, end: 11 }], // view 0–400 plus 100 below: blocks 0–10
    ["in the middle", 2000, { first: 38, end: 51 }], // 1900–2500
    ["at the end", 4600, { first: 90, end: 100 }], // 4500–5100, clamped to the last block
    ["past the end", 9000, { first: 99, end: 100 }],
  ])("%s", (_, top, range) => {
    expect(blocksAround(even(), { top, height: 400 }, 100)).toEqual(range);
  });

  it("is empty for an empty document", () => {
    expect(blocksAround(new BlockHeights(), { top: 0, height: 400 }, 100)).toEqual({ first: 0, end: 0 });
  });

  it("stays put for small scrolls and moves once the view nears an edge of the range", () => {
    const heights = even();
    const range = blocksAround(heights, { top: 2000, height: 400 }, 400); // 1600–2800: blocks 32–56, 1600–2850
    const at = (top: number) => holds(heights, range, { top, height: 400 }, 200);
    expect([at(2000), at(1800), at(2250)]).toEqual([true, true, true]);
    expect([at(1799), at(2251)]).toEqual([false, false]);
  });

  it("holds at the document's ends, where there is no room to spare", () => {
    const heights = even(10); // 500 px, all of it laid out
    expect(holds(heights, { first: 0, end: 10 }, { top: 100, height: 400 }, 300)).toBe(true);
  });

  it("leaves room for exactly the blocks out of the range", () => {
    const heights = even();
    heights.measure(3, 200);
    heights.measure(80, 10);
    const range = { first: 10, end: 20 };
    const { before, after } = spacers(heights, range);
    expect([before, after]).toEqual([10 * 50 + 150, 80 * 50 - 40]);
    expect(before + heights.top(range.end) - heights.top(range.first) + after).toBe(heights.total);
  });
});

describe("the block held still when heights change", () => {
  it("keeps the reader's block where it was when blocks above it are measured", () => {
    const heights = even();
    const viewTop = 2020; // 20 px into block 40
    const anchor = anchorAt(heights, viewTop)!;
    expect(anchor).toEqual({ index: 40, offset: 20 });
    heights.measure(5, 300); // 250 px taller than its estimate
    heights.measure(39, 20); // 30 px shorter
    const next = viewTopFor(heights, anchor);
    expect(next).toBe(viewTop + 250 - 30);
    expect(next - heights.top(40)).toBe(20);
  });

  it("stays inside its block when the block itself turns out shorter", () => {
    const heights = even();
    const anchor = anchorAt(heights, 2045)!; // 45 px into block 40
    heights.measure(40, 30);
    expect(viewTopFor(heights, anchor)).toBe(heights.top(40) + 30);
  });
});
