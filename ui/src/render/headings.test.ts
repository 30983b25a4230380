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
});
