import { beforeEach, describe, expect, it } from "vitest";
import { MAX_DOCUMENT_LENGTH, ONE_PASS_LENGTH, showRendering } from "./index";

describe("document length", () => {
  beforeEach(() => {
    document.body.innerHTML = '<main id="scroll"><p id="empty"></p><article id="content" hidden></article></main>';
  });

  it("shows a short document at once, in one pass", () => {
    expect(showRendering("# Small\n", "/d/small.md")).toBeNull();
    expect(document.querySelector("#content h1")?.textContent).toBe("Small");
    expect(document.getElementById("content")!.hidden).toBe(false);
  });

  it.each([
    ["one over the limit", MAX_DOCUMENT_LENGTH + 1],
    ["50 MB", 50 * 1024 * 1024],
  ])("refuses %s without touching the page", (_name, length) => {
    expect(() => showRendering("a".repeat(length), "/d/big.md")).toThrow(/too large to show .* the limit is 8 MB/);
    expect(document.getElementById("content")!.hidden).toBe(true);
  });

  it("takes the one pass up to its bound and the progressive path for anything longer, up to the limit", () => {
    expect(showRendering("a".repeat(ONE_PASS_LENGTH), "/d/a.md")).toBeNull();
    for (const length of [ONE_PASS_LENGTH + 1, MAX_DOCUMENT_LENGTH]) {
      const job = showRendering("a".repeat(length), "/d/a.md");
      expect(job).not.toBeNull();
      job!.cancel();
    }
  });
});
