// The text and Word exports of one list must number its items alike, and as the page shows them.
import { describe, expect, it } from "vitest";
import { bodyBlocks, first, numberingLevel, unpack } from "../../../tests/fixtures/export/docx";
import { content } from "../../../tests/fixtures/export/load";
import { toDocx } from "./docx";
import { toText } from "./text";

/** The numbers the text export writes before the items of the list, in order. */
function textNumbers(html: string): number[] {
  return [...toText(content(html)).matchAll(/^ *(-?\d+)\. /gm)].map((match) => Number(match[1]));
}

/** The numbers Word shows before the items: each list's start, counting up item by item. */
async function wordNumbers(html: string): Promise<number[]> {
  const parts = await unpack(await toDocx(content(html)));
  const counters = new Map<string, number>();
  const numbers: number[] = [];
  for (const paragraph of bodyBlocks(parts)) {
    const numId = first(paragraph, "w:numId")?.getAttribute("w:val");
    const ilvl = first(paragraph, "w:ilvl")?.getAttribute("w:val");
    if (!numId || !ilvl) continue;
    const level = numberingLevel(parts, numId, ilvl);
    if (level.format !== "decimal") continue;
    const key = `${numId}/${ilvl}`;
    const next = counters.get(key) ?? Number(level.startOverride ?? level.start);
    numbers.push(next);
    counters.set(key, next + 1);
  }
  return numbers;
}

/** The numbers the page shows: each item's ordinal value as the browser computes it. */
function pageNumbers(html: string): number[] {
  return [...content(html).querySelectorAll("ol")].flatMap((list) => {
    const start = (list as HTMLOListElement).start;
    return [...list.children].filter((item) => item.tagName === "LI").map((_, index) => start + index);
  });
}

const list = (start: string | null, items = 2) =>
  `<ol${start === null ? "" : ` start="${start}"`}>${"<li><p>item</p></li>".repeat(items)}</ol>`;

describe("list numbering in the text and Word exports", () => {
  it.each([
    ["no start", list(null)],
    ["a start of 3", list("3")],
    ["a start of 0", list("0")],
    ["an empty start", list("")],
    ["a start with a fraction", list("2.7")],
    ["a start with trailing letters", list("3abc")],
    ["a start in exponent form", list("1e2")],
    ["a start in hex form", list("0x10")],
    ["a start with spaces and a sign", list(" +4")],
    ["a start that is not a number", list("abc")],
    ["a start beyond a 32-bit number", list("99999999999")],
    ["two lists, the second starting at 7", list(null) + "<p>between</p>" + list("7", 3)],
    ["a list inside an item", `<ol start="5"><li><p>outer</p>${list("9")}</li><li><p>next</p></li></ol>`],
  ])("%s", async (_name, html) => {
    const text = textNumbers(html);
    expect(text).toEqual(await wordNumbers(html));
    expect([...text].sort((a, b) => a - b)).toEqual([...pageNumbers(html)].sort((a, b) => a - b));
  });
});
