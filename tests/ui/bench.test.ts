// The benchmark's own judgements: what counts as a change of the screen ("painted" ignores a
// caret and a scrollbar, never the document), reading xwd's pixels, and the growth exponent.
import { describe, expect, it } from "vitest";
// @ts-expect-error: a plain JavaScript module of the benchmark, without type declarations
import { decodeXwd, differs } from "../../bench/lib/xwd.mjs";
// @ts-expect-error: as above
import { growthExponent, pairedRatio } from "../../bench/lib/stats.mjs";
// @ts-expect-error: as above
import { parseSkip } from "../../bench/lib/skip.mjs";

const WIDTH = 200;
const HEIGHT = 150;

/** A white screen with the given rectangles [x, y, width, height] painted black. */
function screen(...rects: number[][]) {
  const pixels = new Uint32Array(WIDTH * HEIGHT).fill(0xffffff);
  for (const [x0, y0, w, h] of rects) {
    for (let y = y0; y < y0 + h; y++) for (let x = x0; x < x0 + w; x++) pixels[y * WIDTH + x] = 0;
  }
  return { width: WIDTH, height: HEIGHT, pixels };
}

describe("a change of the screen", () => {
  const base = screen([10, 10, 100, 20]);
  it.each([
    ["the same picture", [[10, 10, 100, 20]], false],
    ["a caret, 2 px wide", [[10, 10, 100, 20], [120, 40, 2, 18]], false],
    ["a scrollbar, 12 px wide and the screen's height", [[10, 10, 100, 20], [186, 0, 12, 150]], false],
    ["a caret and a scrollbar at once", [[10, 10, 100, 20], [120, 40, 2, 18], [186, 0, 12, 150]], false],
    ["a status line's counter, 14 px tall", [[10, 10, 100, 20], [20, 134, 120, 14]], false],
    ["a paragraph appearing", [[10, 10, 100, 20], [10, 50, 150, 40]], true],
    ["the first screen on an empty window", [], true],
    ["two narrow strips close together, as wide as a block", [[10, 10, 100, 20], [40, 60, 10, 30], [53, 60, 10, 30]], true],
  ])("%s: %s", (_, rects, changed) => {
    expect(differs(base, screen(...(rects as number[][])))).toBe(changed);
  });
});

/** An xwd dump of a 2×2 TrueColor picture, `bits` per pixel, least significant byte first. */
function xwdDump(bits: 24 | 32, colours: number[]) {
  const name = Buffer.from("x\0\0\0");
  const header = Buffer.alloc(100);
  const bytes = bits / 8;
  const bytesPerLine = 4 * Math.ceil((2 * bytes) / 4);
  const fields = [100 + name.length, 7, 2, 24, 2, 2, 0, 0, 32, 0, 32, bits, bytesPerLine, 4, 0xff0000, 0xff00, 0xff, 8, 256, 0];
  fields.forEach((value, i) => header.writeUInt32BE(value, i * 4));
  const data = Buffer.alloc(bytesPerLine * 2);
  colours.forEach((colour, i) => data.writeUIntLE(colour, (i >> 1) * bytesPerLine + (i & 1) * bytes, 3));
  return Buffer.concat([header, name, data]);
}

describe("xwd pixels", () => {
  it.each([24, 32] as const)("reads red, green, blue and white at %s bits a pixel", (bits) => {
    const colours = [0xff0000, 0x00ff00, 0x0000ff, 0xffffff];
    const shot = decodeXwd(xwdDump(bits, colours));
    expect([shot.width, shot.height]).toEqual([2, 2]);
    expect([...shot.pixels]).toEqual(colours);
  });
});

describe("growth and ratios", () => {
  it.each([
    ["linear", (x: number) => 3 * x, 1],
    ["quadratic", (x: number) => x * x, 2],
    ["square root", (x: number) => Math.sqrt(x), 0.5],
  ])("the exponent of %s growth", (_, f, exponent) => {
    const sizes = [0.1, 1, 10, 100];
    expect(growthExponent(sizes.map((x) => [x, f(x)]))).toBeCloseTo(exponent, 6);
  });

  it("leaves out what did not finish, and needs two points", () => {
    expect(growthExponent([[1, 2], [10, NaN], [100, 200]])).toBeCloseTo(1, 6);
    expect(growthExponent([[1, 2]])).toBeNaN();
  });

  it("compares runs taken side by side, so a drift between rounds cancels", () => {
    // The machine slows down threefold over the rounds; each round's pair keeps its 1.1.
    expect(pairedRatio([110, 220, 330], [100, 200, 300])).toBeCloseTo(1.1, 6);
  });
});

describe("SKIP", () => {
  it.each([
    ["", []],
    ["untuned floor,big", ["untuned floor", "big"]],
    // the names with a comma of their own, written as the README writes them
    [
      "ghostwriter,ReText, web-engine preview,ReText, text preview",
      ["ghostwriter", "ReText, web-engine preview", "ReText, text preview"],
    ],
    [" table , growth ,", ["table", "growth"]],
  ])("%j lists %j", (value, names) => {
    expect([...parseSkip(value)]).toEqual(names);
  });

  it("refuses a name it does not know, so a typo cannot measure what was meant to be left out", () => {
    expect(() => parseSkip("ghostwriter,ReText")).toThrow('unknown name "ReText"');
    expect(() => parseSkip("untuned flor")).toThrow("unknown name");
  });
});
