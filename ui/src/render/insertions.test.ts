// A long document joins the shown page in insertions of bounded size: each insertion costs the
// next frame a layout that grows with the HTML it adds, so one slice that finished many pieces
// quickly must not put them all in at once, and two insertions never share a frame. Where no
// frame comes (a hidden window renders an export), the document still completes.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "../testing/skeleton";
import { PIECE_SIZES } from "./pieces";
import { onDocumentArriving } from "../document-events";
import { FRAME_WAIT, INSERT_AFTER_LENGTH, LONG_BLOCK, WINDOWED_INSERT_LENGTH, renderProgressively } from "./progressive";

const PARAGRAPHS = Array.from({ length: 3000 }, (_, i) => `Paragraph ${i} with a few plain words in it.`);
const LONG = PARAGRAPHS.join("\n\n");
const BIG_CODE = "```\n" + Array.from({ length: 1000 }, (_, i) => `line ${i} of a long code block`).join("\n") + "\n```";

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

  it("change the shown document at most once a frame, the completion in a frame of its own", async () => {
    const beginFrame = handDrivenFrames();
    // Slices are slow here: a frame must not be given up on while the test's own loop is busy.
    FRAME_WAIT.limitMs = 60_000;
    let frames = 0;
    // One entry per task that changed the content element (its records come in one batch).
    const changedInFrame: number[] = [];
    const content = document.getElementById("content")!;
    const observer = new MutationObserver(() => changedInFrame.push(frames));
    observer.observe(content, { childList: true, attributes: true, attributeFilter: ["class"] });
    const job = renderProgressively(LONG, "/d/long.md");
    let complete = false;
    void job.complete.then(() => (complete = true));
    // Several tasks between frames (fewer than the wait for a frame lasts): slices that did not
    // wait for a frame would change the page twice within one.
    while (!complete) {
      for (let task = 0; task < 4 && !complete; task++) await new Promise((resolve) => setTimeout(resolve, 0));
      beginFrame();
      frames++;
    }
    await new Promise((resolve) => setTimeout(resolve, 0));
    observer.disconnect();
    expect(changedInFrame.length).toBeGreaterThan(3);
    expect(new Set(changedInFrame).size).toBe(changedInFrame.length);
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

  it.each([
    ["ordinary pieces", LONG, 0],
    // A code block longer than most pieces comes as one piece: it goes in with little or nothing else.
    ["a piece longer than most", `${LONG}\n\n${BIG_CODE}\n\n${LONG}`, 1],
  ])(
    "carry at most one insertion's worth and one ordinary piece, however fast the pieces are finished: %s",
    async (_, text, codeBlocks) => {
      // A clock that never moves: every slice has all the time it wants.
      vi.spyOn(performance, "now").mockReturnValue(0);
      const insertions = watchInsertions();
      const job = renderProgressively(text, "/d/long.md");
      expect(await job.complete).toBe(true);
      const sizes = insertions();
      expect(sizes.length).toBeGreaterThan(2);
      const bound = Math.max(INSERT_AFTER_LENGTH, BIG_CODE.length) + 2 * PIECE_SIZES.rest;
      expect(Math.max(...sizes)).toBeLessThan(bound);
      expect(document.querySelectorAll("#content > p")).toHaveLength(text === LONG ? PARAGRAPHS.length : 2 * PARAGRAPHS.length);
      expect(document.querySelectorAll("#content > pre")).toHaveLength(codeBlocks);
    },
    60_000,
  );

  describe("while the page lays out only the blocks near the view", () => {
    const MANY = Array.from({ length: 12_000 }, (_, i) => `Paragraph ${i} with a few plain words in it.`).join("\n\n");
    const LIST = Array.from({ length: 8_000 }, (_, i) => `- item ${i} of one long list, with words`).join("\n");
    let stopWindow: () => void;
    beforeEach(() => (stopWindow = onDocumentArriving(() => true)));
    afterEach(() => {
      stopWindow();
      Object.assign(LONG_BLOCK, { length: 256 * 1024, mostAdded: 1024 * 1024 });
    });

    /**
     * What the shown document (or the first element of it that `selector` names) gained in each
     * frame, beside its length before that frame; the document rendered by hand-run frames.
     */
    async function gainsInFrames(text: string, selector = "#content"): Promise<{ before: number; gain: number }[]> {
      const beginFrame = handDrivenFrames();
      FRAME_WAIT.limitMs = 60_000;
      vi.spyOn(performance, "now").mockReturnValue(0);
      const job = renderProgressively(text, "/d/long.md");
      let complete = false;
      void job.complete.then(() => (complete = true));
      const gains: { before: number; gain: number }[] = [];
      let before = 0;
      while (!complete) {
        for (let task = 0; task < 8 && !complete; task++) await new Promise((resolve) => setTimeout(resolve, 0));
        const length = document.querySelector(selector)?.innerHTML.length ?? 0;
        if (length > before) gains.push({ before, gain: length - before });
        before = length;
        beginFrame();
      }
      return gains;
    }

    const largest = (gains: { gain: number }[]) => Math.max(...gains.map(({ gain }) => gain));

    it("new blocks join in insertions of the larger worth", async () => {
      const gains = await gainsInFrames(MANY);
      expect(largest(gains)).toBeGreaterThan(INSERT_AFTER_LENGTH + 2 * PIECE_SIZES.rest);
      expect(largest(gains)).toBeLessThan(WINDOWED_INSERT_LENGTH + 2 * PIECE_SIZES.rest);
      expect(document.querySelectorAll("#content > p")).toHaveLength(12_000);
    }, 60_000);

    // That block is laid out whole: a bigger insertion of it would lay out that much more at once,
    // until it is so long that laying it out again for each small insertion costs more.
    it.each([
      ["the document's first block", LIST, 1],
      ["one that starts after a screen of paragraphs", `${PARAGRAPHS.slice(0, 300).join("\n\n")}\n\n${LIST}`, 1],
    ])("a long list keeps the smaller worth until it is longer than the larger: %s", async (_, text, lists) => {
      const gains = await gainsInFrames(text, "#content > ul");
      for (const { before, gain } of gains) {
        const worth = before >= LONG_BLOCK.length + 2 * PIECE_SIZES.rest ? before : INSERT_AFTER_LENGTH;
        expect(gain, `after ${before}`).toBeLessThan(worth + 2 * PIECE_SIZES.rest);
      }
      expect(gains.filter(({ before }) => before < LONG_BLOCK.length).every(({ gain }) => gain < INSERT_AFTER_LENGTH + 2 * PIECE_SIZES.rest)).toBe(true);
      expect(document.querySelectorAll("#content > ul")).toHaveLength(lists);
      expect(document.querySelectorAll("#content > ul > li")).toHaveLength(8_000);
    }, 60_000);

    it("a table far longer than that grows in insertions as long as itself, up to a bound", async () => {
      Object.assign(LONG_BLOCK, { length: INSERT_AFTER_LENGTH, mostAdded: 8 * INSERT_AFTER_LENGTH });
      const rows = Array.from({ length: 12_000 }, (_, i) => `| ${i} | row ${i} | ${(i * 37) % 1000} |`);
      const gains = await gainsInFrames(`| # | name | value |\n|---|---|--:|\n${rows.join("\n")}\n\nafter\n`, "#content tbody");
      const table = document.querySelector("#content tbody")!.innerHTML.length;
      expect(table).toBeGreaterThan(16 * LONG_BLOCK.length);
      for (const [at, { before, gain }] of gains.entries()) {
        const worth = Math.min(Math.max(before, INSERT_AFTER_LENGTH), LONG_BLOCK.mostAdded);
        expect(gain, `after ${before}`).toBeLessThan(worth + 2 * PIECE_SIZES.rest);
        // Not held to the smaller worth either (the last insertion holds what was left).
        if (before > 2 * LONG_BLOCK.length && at < gains.length - 1) expect(gain, `after ${before}`).toBeGreaterThan(0.9 * worth);
      }
      expect(Math.max(...gains.map(({ gain }) => gain))).toBeGreaterThan(0.9 * LONG_BLOCK.mostAdded);
      // Doubling up to the bound: fewer than half the insertions of the smaller worth.
      expect(gains.length).toBeLessThan(table / (INSERT_AFTER_LENGTH + 2 * PIECE_SIZES.rest) / 2);
      expect(document.querySelectorAll("#content tbody > tr")).toHaveLength(12_000);
      expect(document.querySelector("#content > p")?.textContent).toBe("after");
    }, 60_000);
  });
});
