// A long document joins the shown page in insertions of bounded size: each insertion costs the
// next frame a layout that grows with the HTML it adds, so one slice that finished many pieces
// quickly must not put them all in at once.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "../testing/skeleton";
import { PIECE_SIZES } from "./pieces";
import { INSERT_AFTER_LENGTH, renderProgressively } from "./progressive";

const PARAGRAPHS = Array.from({ length: 3000 }, (_, i) => `Paragraph ${i} with a few plain words in it.`);
const LONG = PARAGRAPHS.join("\n\n");

/** The HTML length of each batch of blocks put into the content element. */
function watchInsertions(): () => number[] {
  const content = document.getElementById("content")!;
  const sizes: number[] = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      let length = 0;
      for (const node of record.addedNodes) length += node instanceof Element ? node.outerHTML.length : 0;
      if (length > 0) sizes.push(length);
    }
  });
  observer.observe(content, { childList: true });
  return () => {
    observer.takeRecords();
    return sizes;
  };
}

describe("insertions while a long document arrives", () => {
  beforeEach(() => {
    loadSkeleton();
    PIECE_SIZES.first = 8 * 1024;
    PIECE_SIZES.rest = 8 * 1024;
  });
  afterEach(() => vi.restoreAllMocks());

  it("carry at most one insertion's worth and one piece, however fast the pieces are finished", async () => {
    // A clock that never moves: every slice has all the time it wants.
    vi.spyOn(performance, "now").mockReturnValue(0);
    const insertions = watchInsertions();
    const job = renderProgressively(LONG, "/d/long.md");
    expect(await job.complete).toBe(true);
    const sizes = insertions();
    expect(sizes.length).toBeGreaterThan(2);
    expect(Math.max(...sizes)).toBeLessThan(INSERT_AFTER_LENGTH + 2 * PIECE_SIZES.rest);
    expect(document.querySelectorAll("#content > p")).toHaveLength(PARAGRAPHS.length);
  }, 60_000);
});
