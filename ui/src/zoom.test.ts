import { describe, expect, it } from "vitest";
import { nextZoomLevel, storedZoomLevel } from "./zoom";

describe("zoom levels", () => {
  it.each([
    // from, direction, next
    [100, 1, 110],
    [100, -1, 90],
    [300, 1, 300], // held at the top
    [50, -1, 50], // and at the bottom
    [105, 1, 110], // a level between the steps moves to the nearest step that way
    [105, -1, 100],
  ] as const)("from %i %i goes to %i", (from, direction, next) => {
    expect(nextZoomLevel(from, direction)).toBe(next);
  });

  it.each([
    ["125", 125],
    [null, 100],
    ["", 100],
    ["0", 100],
    ["1e9", 100],
    ["120", 100], // not a step
    ["abc", 100],
  ])("takes the stored %j as %i %%", (stored, level) => {
    expect(storedZoomLevel(stored)).toBe(level);
  });
});
