// The exporters against documents rendered by the real Markdown pipeline, so that the
// hand-written fixtures cannot drift away from what the renderer actually produces.
import { describe, expect, it, vi } from "vitest";
import { content, fixture } from "../../../tests/fixtures/export/load";
import { bodyBlocks, describe as describeParagraph, unpack } from "../../../tests/fixtures/export/docx";

vi.mock(import("../bridge"), async (original) => ({ ...(await original()), invoke: vi.fn(), invokeRaw: vi.fn() }));

import { renderFragment } from "../render";
import { toDocx } from "./docx";
import { toText } from "./text";

function rendered(name: string): HTMLElement {
  const root = content("");
  root.append(renderFragment(fixture(`${name}.md`), "/docs/example.md"));
  return root;
}

const docxView = async (root: Element) =>
  bodyBlocks(await unpack(await toDocx(root))).map((b) => (b.tagName === "w:tbl" ? b.textContent : describeParagraph(b)));

describe("exports of rendered Markdown", () => {
  it.each(["release-notes", "nesting"])("%s.md exports to the expected text", (name) => {
    expect(toText(rendered(name))).toBe(fixture(`${name}.txt`));
  });

  it("notes.md exports to the same Word body as the hand-written fixture", async () => {
    expect(await docxView(rendered("notes"))).toEqual(await docxView(content(fixture("notes.html"))));
  });
});
