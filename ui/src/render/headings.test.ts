import { describe, expect, it } from "vitest";
import { slugify } from "./headings";

describe("slugify", () => {
  it.each([
    ["Intro", "intro"],
    ["Hello, World!", "hello-world"],
    ["C++ & C#", "c-c"],
    ["API_v2 notes", "apiv2-notes"],
    ["Résumé", "résumé"],
    ["Re\u0301sume\u0301", "resume"], // combining accents are marks, not letters
    ["!!!", "section"],
    ["", "section"],
    ["Hello !", "hello-"],
    ["  Tabs\tand \n lines  ", "tabs-and-lines"],
    ["a -- b", "a----b"],
    ["Ünïcödé Straße", "ünïcödé-straße"],
    ["Заголовок 第2章", "заголовок-第2章"],
    ["Emoji 🎉 party", "emoji-party"],
    ["Fraction ½ and ٣", "fraction-½-and-٣"],
  ])("%j -> %j", (text, id) => {
    expect(slugify(text, new Set())).toBe(id);
  });

  it("numbers repeats from 1 and records every id it gives", () => {
    const taken = new Set(["intro-1"]);
    expect(["Intro", "Intro", "Intro", "intro 1"].map((t) => slugify(t, taken))).toEqual([
      "intro",
      "intro-2",
      "intro-3",
      "intro-1-1",
    ]);
    expect([...taken].sort()).toEqual(["intro", "intro-1", "intro-1-1", "intro-2", "intro-3"]);
  });

  /** The numbering as first written: a fresh search from 1 for every heading. */
  function searchFromOne(texts: string[]): string[] {
    const taken = new Set<string>();
    return texts.map((text) => {
      const base = slugify(text, new Set());
      let id = base;
      for (let n = 1; taken.has(id); n++) id = `${base}-${n}`;
      taken.add(id);
      return id;
    });
  }

  // Texts whose slugs collide with each other's numbered forms.
  const TRICKY = ["a", "a-1", "a", "a 2", "a", "A", "a-1", "a-1-1", "a 1", "", "!!!", "section-1", "section", "a-3"];

  it.each([
    ["numbered forms written literally between repeats", TRICKY],
    ["the same in reverse", [...TRICKY].reverse()],
    ["a pseudo-random mix of 2,000", Array.from({ length: 2_000 }, (_, i) => TRICKY[(i * 7919 + (i >> 3)) % TRICKY.length])],
  ])("gives the same ids as a search from 1: %s", (_name, texts) => {
    const taken = new Set<string>();
    expect(texts.map((text) => slugify(text, taken))).toEqual(searchFromOne(texts));
  });
});
