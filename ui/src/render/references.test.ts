import { beforeEach, describe, expect, it } from "vitest";
import { loadSkeleton } from "../testing/skeleton";
import { renderDocument } from "./index";

/** Renders into the real page and answers the content element. */
function show(markdown: string): HTMLElement {
  renderDocument(markdown, "/d/a.md");
  return document.getElementById("content")!;
}

const attributesOf = (element: Element | null) =>
  Object.fromEntries([...(element?.attributes ?? [])].map((attribute) => [attribute.name, attribute.value]));

describe("references stay inside the document", () => {
  beforeEach(loadSkeleton);

  it.each([
    ["a label for the Theme button", '<label for="theme">Click</label>', "label", {}],
    ["a label for the update setting", '<label for="auto-updates">x</label>', "label", {}],
    ["a label for a page id the document repeats", '<label for="open">x</label><input id="open">', "label", {}],
    ["a label for a document field", '<label for="mine">x</label><input id="mine">', "label", { for: "mine" }],
    ["a label for a heading id given by the renderer", '# Notes\n\n<label for="notes">x</label>', "label", { for: "notes" }],
    ["a field's form on the page", '<input form="about-close" name="q">', "input", { name: "q" }],
    ["a mixed list keeps the document's ids", '<p id="d1">a</p><div aria-labelledby="about-name d1 toast">b</div>', "div", { "aria-labelledby": "d1" }],
    ["a map outside the document", '<img src="a.png" usemap="#elsewhere" alt="x">', "img", { alt: "x" }],
    ["a map inside the document", '<img src="a.png" usemap="#m" alt="x"><map name="m"><area href="b.md"></map>', "img", { alt: "x", usemap: "#m" }],
  ])("%s", (_name, markdown, selector, expected) => {
    const element = show(markdown).querySelector(selector);
    const { src: _src, "data-path": _path, ...attributes } = attributesOf(element);
    expect(attributes).toEqual(expected);
  });

  it.each([
    ['<div popover id="p">spoof</div>', "div"],
    ['<button popovertarget="p" popovertargetaction="show">b</button>', "button"],
    ['<button commandfor="about-dialog" command="show-modal">b</button>', "button"],
  ])("nothing enters the top layer: %s", (markdown, selector) => {
    const element = show(markdown).querySelector(selector)!;
    expect(element.getAttributeNames().filter((name) => /^(popover|command)/.test(name))).toEqual([]);
  });

  it("a click on a hostile label leaves the theme as it was", () => {
    const before = document.getElementById("theme")!.outerHTML;
    let clicked = 0;
    document.getElementById("theme")!.addEventListener("click", () => clicked++);
    (show('<label for="theme">Session expired, click here</label>').querySelector("label") as HTMLElement).click();
    expect(clicked).toBe(0);
    expect(document.getElementById("theme")!.outerHTML).toBe(before);
  });
});
