import { describe, expect, it } from "vitest";
import { declaredImageSize } from "./data-image-size";
import { renderFragment } from "./index";

/** The first bytes of a PNG declaring width × height (the rest of the file does not matter). */
function pngHead(width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(33);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(bytes.buffer).setUint32(16, width);
  new DataView(bytes.buffer).setUint32(20, height);
  bytes.set([8, 6, 0, 0, 0], 24);
  return bytes;
}

function gifHead(width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(15); // a multiple of three, so that its base64 has no padding
  bytes.set([...new TextEncoder().encode("GIF89a")]);
  new DataView(bytes.buffer).setUint16(6, width, true);
  new DataView(bytes.buffer).setUint16(8, height, true);
  return bytes;
}

const base64 = (type: string, bytes: Uint8Array) => `data:image/${type};base64,${btoa(String.fromCharCode(...bytes))}AAAA`;
const percent = (type: string, bytes: Uint8Array) =>
  `data:image/${type},${[...bytes].map((b) => "%" + b.toString(16).padStart(2, "0")).join("")}`;

describe("data: images too large to decode", () => {
  it.each([
    ["a PNG of 20,000 × 20,000", base64("png", pngHead(20_000, 20_000)), false],
    ["a PNG 100,000 pixels wide", base64("png", pngHead(100_000, 1)), false],
    ["a PNG of 16,385 × 1", base64("png", pngHead(16_385, 1)), false],
    ["a GIF of 65,535 × 65,535", base64("gif", gifHead(65_535, 65_535)), false],
    ["a percent-encoded PNG of 20,000 × 20,000", percent("png", pngHead(20_000, 20_000)), false],
    ["a PNG of 4,000 × 3,000", base64("png", pngHead(4_000, 3_000)), true],
    ["a PNG of 16,384 × 16,384, at the bound", base64("png", pngHead(16_384, 16_384)), true],
    ["a GIF of 1 × 1", base64("gif", gifHead(1, 1)), true],
    ["a PNG whose header cannot be read", "data:image/png;base64,%%%%", true],
  ])("%s", (_name, source, shown) => {
    const root = document.createElement("div");
    root.append(renderFragment(`<img alt="pic" src="${source}">`, "/d/a.md"));
    expect(root.querySelector("img") !== null).toBe(shown);
    if (!shown) expect(root.querySelector(".img-fallback-note")?.textContent).toBe("image not found");
  });

  it("reads the declared size from the header", () => {
    expect(declaredImageSize(base64("png", pngHead(640, 480)))).toEqual({ width: 640, height: 480 });
    expect(declaredImageSize("data:image/jpeg;base64,/9j/4AAQ")).toBeNull();
  });
});
