import { describe, expect, it } from "vitest";
import { BlockHeights } from "./heights";

/** A small deterministic generator, so a failure names its seed. */
function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state / 2 ** 31;
  };
}

/** The same questions answered the slow way, from a plain list. */
function naiveTop(list: number[], index: number): number {
  return list.slice(0, index).reduce((sum, h) => sum + h, 0);
}
function naiveIndexAt(list: number[], offset: number): number {
  let index = 0;
  for (let k = 1; k < list.length; k++) if (naiveTop(list, k) <= offset) index = k;
  return index;
}

describe("block heights", () => {
  it.each([1, 2, 3])("answer tops and the block at an offset as a plain sum would (seed %i)", (seed) => {
    const next = random(seed);
    const heights = new BlockHeights();
    const list: number[] = [];
    // Appends past several doublings of the tree, with corrections between them.
    for (let round = 0; round < 6; round++) {
      for (let k = 0; k < 40; k++) {
        const h = next() < 0.1 ? 0 : Math.round(next() * 300);
        heights.append(h);
        list.push(h);
      }
      for (let k = 0; k < 10; k++) {
        const index = Math.floor(next() * list.length);
        const h = Math.round(next() * 500);
        heights.measure(index, h);
        list[index] = h;
      }
      for (let k = 0; k <= list.length; k += 7) expect(heights.top(k)).toBe(naiveTop(list, k));
      expect(heights.total).toBe(naiveTop(list, list.length));
      for (let k = 0; k < 30; k++) {
        const offset = next() * (heights.total + 200) - 100;
        expect(heights.indexAt(offset)).toBe(naiveIndexAt(list, offset));
      }
    }
  });

  it("keeps a measured height against later estimates until measurements are forgotten", () => {
    const heights = new BlockHeights();
    heights.append(50);
    heights.append(50);
    heights.measure(0, 120);
    heights.estimate(0, 10);
    heights.estimate(1, 80);
    expect([heights.height(0), heights.height(1), heights.total]).toEqual([120, 80, 200]);
    heights.forgetMeasurements();
    expect(heights.height(0)).toBe(120); // the old measurement stands until a better guess
    heights.estimate(0, 90);
    expect(heights.total).toBe(170);
  });

  it("has no block to name when empty", () => {
    const heights = new BlockHeights();
    expect([heights.indexAt(0), heights.total]).toEqual([-1, 0]);
  });
});
