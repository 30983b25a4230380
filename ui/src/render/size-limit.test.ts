import { beforeEach, describe, expect, it } from "vitest";
import { MAX_DOCUMENT_LENGTH, renderDocument } from "./index";

describe("document size limit", () => {
  beforeEach(() => {
    document.body.innerHTML = '<main id="scroll"><p id="empty"></p><article id="content" hidden></article></main>';
  });

  it.each([
    ["one over the limit", MAX_DOCUMENT_LENGTH + 1],
    ["50 MB", 50 * 1024 * 1024],
  ])("refuses %s without touching the page", (_name, length) => {
    expect(() => renderDocument("a".repeat(length), "/d/big.md")).toThrow(/too large to show .* the limit is 8 MB/);
    expect(document.getElementById("content")!.hidden).toBe(true);
  });

  it("renders an ordinary document", () => {
    renderDocument("# Small\n", "/d/small.md");
    expect(document.querySelector("#content h1")?.textContent).toBe("Small");
  });
});
