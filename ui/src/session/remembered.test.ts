import { beforeEach, describe, expect, it } from "vitest";
import { MAX_REMEMBERED, POSITIONS_KEY, rememberedPosition, rememberPosition } from "./remembered";

const at = (scrollTop: number) => ({ key: "p:x", occurrence: 0, ordinal: 1, offset: 2, scrollTop });

beforeEach(() => localStorage.clear());

describe("remembered reading positions", () => {
  it("answers the last position of each path", () => {
    rememberPosition("/a.md", at(1));
    rememberPosition("/b.md", at(2));
    rememberPosition("/a.md", at(3));
    expect([rememberedPosition("/a.md"), rememberedPosition("/b.md"), rememberedPosition("/c.md")]).toEqual([
      at(3), at(2), null,
    ]);
  });

  it("drops the least recently read beyond its bound", () => {
    for (let i = 0; i <= MAX_REMEMBERED; i++) rememberPosition(`/${i}.md`, at(i));
    rememberPosition("/1.md", at(99)); // read again: now the newest
    rememberPosition("/extra.md", at(0));
    expect(rememberedPosition("/0.md")).toBeNull();
    expect(rememberedPosition("/1.md")).toEqual(at(99));
    expect(rememberedPosition("/2.md")).toBeNull();
    expect(rememberedPosition("/3.md")).toEqual(at(3));
    expect(JSON.parse(localStorage.getItem(POSITIONS_KEY)!)).toHaveLength(MAX_REMEMBERED);
  });

  it.each([
    ["not JSON", "{oops"],
    ["not a list", '{"/a.md": 1}'],
    ["entries of the wrong shape", '[["/a.md", {"key": 1}], "x", ["/a.md"]]'],
  ])("reads %s as nothing remembered, and still remembers", (_name, stored) => {
    localStorage.setItem(POSITIONS_KEY, stored);
    expect(rememberedPosition("/a.md")).toBeNull();
    rememberPosition("/a.md", at(5));
    expect(rememberedPosition("/a.md")).toEqual(at(5));
  });
});
