import { beforeEach, describe, expect, it } from "vitest";
import { captureAnchor, restoreAnchor, type RectOf } from "./position";

// A fake layout: every element with data-y/data-h sits at that document offset; the view's top
// is at 50 px on the screen.
const VIEW_TOP = 50;
let scroll: HTMLElement;
let content: HTMLElement;

const rectOf: RectOf = (element) => {
  if (element === scroll) return { top: VIEW_TOP, bottom: VIEW_TOP + 500 };
  const y = Number((element as HTMLElement).dataset.y ?? 0);
  const h = Number((element as HTMLElement).dataset.h ?? 0);
  const top = VIEW_TOP + y - scroll.scrollTop;
  return { top, bottom: top + h };
};

/** Blocks of [tag, text, height] stacked from the top; `li` blocks hold a nested paragraph. */
function layOut(blocks: Array<[string, string, number]>): void {
  let y = 0;
  content.innerHTML = "";
  for (const [tag, text, height] of blocks) {
    const element = document.createElement(tag);
    element.dataset.y = String(y);
    element.dataset.h = String(height);
    if (tag === "li") {
      const inner = document.createElement("p");
      inner.textContent = text;
      inner.dataset.y = String(y + 10);
      inner.dataset.h = String(height - 10);
      element.append(inner);
    } else {
      element.textContent = text;
    }
    content.append(element);
    y += height;
  }
}

const paragraphs = (texts: string[]) => texts.map((text): [string, string, number] => ["p", text, 100]);

beforeEach(() => {
  document.body.innerHTML = '<main id="scroll"><article id="content"></article></main>';
  scroll = document.getElementById("scroll")!;
  content = document.getElementById("content")!;
});

describe("the reading position", () => {
  it("anchors to the element at the top of the view and survives insertions above it", () => {
    layOut(paragraphs(["one", "two", "three", "four"]));
    scroll.scrollTop = 230; // 30 px into "three"
    const anchor = captureAnchor(scroll, content, rectOf);
    expect(anchor).toMatchObject({ key: "p:three", occurrence: 0, ordinal: 2, offset: 30 });

    layOut(paragraphs(["new", "one", "inserted", "two", "three", "four"]));
    expect(restoreAnchor(scroll, content, anchor, rectOf)).toBe(430);
  });

  it("picks the deepest element at the top: a paragraph inside a list item", () => {
    layOut([["p", "intro", 100], ["li", "item text", 300]]);
    scroll.scrollTop = 150;
    expect(captureAnchor(scroll, content, rectOf)).toMatchObject({ key: "p:item text", offset: 40 });
  });

  it.each([
    // scrollTop, blocks after the edit, expected scrollTop
    ["the nth of equal texts", 330, paragraphs(["x", "same", "x", "same", "x"]), paragraphs(["x", "same", "x", "same", "x"]), 330],
    ["an edited anchor: the element at its place", 130, paragraphs(["a", "b", "c"]), paragraphs(["a", "B!", "c"]), 130],
    ["an edit that removed every element: the raw offset", 130, paragraphs(["a", "b", "c"]), [], 130],
  ])("finds %s", (_name, scrollTop, before, after, expected) => {
    layOut(before);
    scroll.scrollTop = scrollTop;
    const anchor = captureAnchor(scroll, content, rectOf);
    layOut(after);
    scroll.scrollTop = 0;
    expect(restoreAnchor(scroll, content, anchor, rectOf)).toBe(expected);
  });

  it("keeps the top of the document at the top, whatever is inserted", () => {
    layOut(paragraphs(["one", "two"]));
    scroll.scrollTop = 0;
    const anchor = captureAnchor(scroll, content, rectOf);
    layOut(paragraphs(["new", "one", "two"]));
    expect(restoreAnchor(scroll, content, anchor, rectOf)).toBe(0);
  });
});
