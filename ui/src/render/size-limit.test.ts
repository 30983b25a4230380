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

  it("refuses one code unit over the limit without touching the page", () => {
    expect(() => showRendering("a".repeat(MAX_DOCUMENT_LENGTH + 1), "/d/big.md")).toThrow(
      "the document is too large to show (128.0 MB of text; the limit is 128 MB)",
    );
    expect(document.getElementById("content")!.hidden).toBe(true);
  });

  it("takes the one pass up to its bound and the progressive path for anything longer, up to the limit", () => {
    expect(showRendering("a".repeat(ONE_PASS_LENGTH), "/d/a.md")).toBeNull();
    // 9 MB: over the bound a long document once had, now laid out only near the view.
    for (const length of [ONE_PASS_LENGTH + 1, 9 * 1024 * 1024, MAX_DOCUMENT_LENGTH]) {
      const job = showRendering("a".repeat(length), "/d/a.md");
      expect(job).not.toBeNull();
      job!.cancel();
    }
  });
});
