import { describe, expect, it } from "vitest";
import { buildOutline, type OutlineEntry } from "./build";

function outlineOf(html: string): OutlineEntry[] {
  const root = document.createElement("article");
  root.innerHTML = html;
  return buildOutline(root).entries;
}

/** The tree as "text#id" with its children, easy to compare. */
function shape(entries: OutlineEntry[]): unknown[] {
  return entries.map((entry) =>
    entry.children.length ? [`${entry.text}#${entry.id}`, shape(entry.children)] : `${entry.text}#${entry.id}`,
  );
}

describe("the outline builder", () => {
  it("nests each heading under the last heading of a higher level", () => {
    const html = [
      '<h1 id="a">A</h1>',
      '<h2 id="b">B</h2>',
      '<h4 id="c">C</h4>', // a skipped level still nests under B
      '<h3 id="d">D</h3>',
      '<h2 id="e">E</h2>',
      '<h1 id="f">F</h1>',
    ].join("<p>text</p>");
    expect(shape(outlineOf(html))).toEqual([
      ["A#a", [["B#b", ["C#c", "D#d"]], "E#e"]],
      "F#f",
    ]);
  });

  it("starts at the top level when the document opens with a deeper heading", () => {
    expect(shape(outlineOf('<h3 id="x">X</h3><h1 id="y">Y</h1><h2 id="z">Z</h2>'))).toEqual([
      "X#x",
      ["Y#y", ["Z#z"]],
    ]);
  });

  it("names entries by the visible text, without formula sources or extra white space", () => {
    const [entry] = outlineOf(
      '<h2 id="m">Area  <em>of</em>\n<span class="katex"><span class="katex-mathml">\\pi r^2</span>' +
        '<span class="katex-html">πr²</span></span></h2>',
    );
    expect(entry.text).toBe("Area of πr²");
    expect(entry.level).toBe(2);
  });

  it("lists only the first headings up to the limit and counts the rest", () => {
    const root = document.createElement("article");
    root.innerHTML = '<h1 id="a">A</h1><h2 id="b">B</h2><h2 id="c">C</h2><h1 id="d">D</h1>';
    const outline = buildOutline(root, 2);
    expect(shape(outline.entries)).toEqual([["A#a", ["B#b"]]]);
    expect(outline.omitted).toBe(2);
  });

  it("is empty for a document without headings", () => {
    expect(outlineOf("<p>only text</p>")).toEqual([]);
  });
});
