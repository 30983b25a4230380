import { beforeEach, describe, expect, it } from "vitest";
import { ONE_PASS_LENGTH, showRendering } from "./index";

describe("document length", () => {
  beforeEach(() => {
    document.body.innerHTML = '<main id="scroll"><p id="empty"></p><article id="content" hidden></article></main>';
  });

  it("shows a short document at once, in one pass", () => {
    expect(showRendering("# Small\n", "/d/small.md")).toBeNull();
    expect(document.querySelector("#content h1")?.textContent).toBe("Small");
    expect(document.getElementById("content")!.hidden).toBe(false);
  });

  it("shows a document longer than 8 MB, progressively", async () => {
    const words = "word ".repeat((9 * 1024 * 1024) / 5);
    const job = showRendering(`# Big\n\n${words}\n\nlast\n`, "/d/big.md");
    expect(job).not.toBeNull();
    expect(await job!.complete).toBe(true);
    const paragraphs = document.querySelectorAll("#content p");
    expect(document.querySelector("#content h1")?.textContent).toBe("Big");
    expect(paragraphs[0].textContent!.length).toBe(words.trimEnd().length);
    expect(paragraphs[1].textContent).toBe("last");
  }, 60_000);

  it("takes the one-pass path up to its bound and the progressive one after it", () => {
    expect(showRendering("a".repeat(ONE_PASS_LENGTH), "/d/a.md")).toBeNull();
    const job = showRendering("a".repeat(ONE_PASS_LENGTH + 1), "/d/a.md");
    expect(job).not.toBeNull();
    job!.cancel();
  });
});
