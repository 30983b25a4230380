// A long document joins the shown page in insertions of bounded size: each insertion costs the
// next frame a layout that grows with the HTML it adds, so one slice that finished many pieces
// quickly must not put them all in at once, and two insertions never share a frame. Where no
// frame comes (a hidden window renders an export), the document still completes.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "../testing/skeleton";
import { PIECE_SIZES } from "./pieces";
import { FRAME_WAIT, INSERT_AFTER_LENGTH, renderProgressively } from "./progressive";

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
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    FRAME_WAIT.limitMs = 100;
  });

  /** Frames run by hand: each call to the returned function begins one. */
  function handDrivenFrames(): () => void {
    let callbacks = new Map<number, FrameRequestCallback>();
    let lastId = 0;
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => {
      callbacks.set(++lastId, callback);
      return lastId;
    });
    vi.stubGlobal("cancelAnimationFrame", (id: number) => callbacks.delete(id));
    return () => {
      const due = callbacks;
      callbacks = new Map();
      for (const callback of due.values()) callback(performance.now());
    };
  }

  it("leave a frame that lays an insertion out, and the completion, to themselves", async () => {
    const beginFrame = handDrivenFrames();
    // Slices are slow here: a frame must not be given up on while the test's own loop is busy.
    FRAME_WAIT.limitMs = 60_000;
    let frames = 0;
    const changedAtFrame: number[] = [];
    const content = document.getElementById("content")!;
    const observer = new MutationObserver(() => changedAtFrame.push(frames));
    observer.observe(content, { childList: true, attributes: true, attributeFilter: ["class"] });
    const job = renderProgressively(LONG, "/d/long.md");
    let complete = false;
    void job.complete.then(() => (complete = true));
    // Several tasks between frames (fewer than the wait for a frame lasts): a slice that did not
    // wait would change the page within one.
    while (!complete) {
      for (let task = 0; task < 4 && !complete; task++) await new Promise((resolve) => setTimeout(resolve, 0));
      await Promise.resolve(observer.takeRecords().forEach(() => changedAtFrame.push(frames)));
      beginFrame();
      frames++;
    }
    observer.disconnect();
    const distinctFrames = [...new Set(changedAtFrame)];
    expect(distinctFrames.length).toBeGreaterThan(3);
    for (let i = 1; i < distinctFrames.length; i++) {
      expect(distinctFrames[i] - distinctFrames[i - 1]).toBeGreaterThanOrEqual(2);
    }
    expect(document.querySelectorAll("#content > p")).toHaveLength(PARAGRAPHS.length);
  }, 60_000);

  it.each([
    ["a hidden document", true],
    ["a shown one whose frames never come", false],
  ])("complete in %s", async (_, hidden) => {
    vi.stubGlobal("requestAnimationFrame", () => 1);
    vi.stubGlobal("cancelAnimationFrame", () => {});
    vi.spyOn(document, "hidden", "get").mockReturnValue(hidden);
    FRAME_WAIT.limitMs = 5;
    const job = renderProgressively(PARAGRAPHS.slice(0, 2500).join("\n\n"), "/d/long.md");
    expect(await job.complete).toBe(true);
    expect(document.querySelectorAll("#content > p")).toHaveLength(2500);
  }, 60_000);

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
