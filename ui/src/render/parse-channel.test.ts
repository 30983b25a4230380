// The parse worker outlives its document only briefly: an idle worker keeps a second script
// heap, with all it last parsed, in the web process. A fake worker stands in for the
// engine's (jsdom has none) and answers what the test tells it to.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ParseReply } from "./parse-messages";
import { ENDED_AFTER_LENGTH, IDLE_WORKER_MS, startParsing, startWorkerAhead } from "./parse-channel";

class FakeWorker {
  static started: FakeWorker[] = [];
  onmessage: ((event: { data: ParseReply }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  readonly posted: unknown[] = [];
  terminated = false;

  constructor() {
    FakeWorker.started.push(this);
  }

  postMessage(message: unknown): void {
    this.posted.push(message);
  }

  terminate(): void {
    this.terminated = true;
  }

  /** The worker answers, unless it has been ended (an ended worker says nothing more). */
  answer(...replies: ParseReply[]): void {
    for (const data of replies) if (!this.terminated) this.onmessage?.({ data });
  }

  fail(): void {
    if (!this.terminated) this.onerror?.({ preventDefault() {} });
  }
}

const piece: ParseReply = { type: "piece", piece: { html: "<p>a</p>" } };

describe("the parse worker's life", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    FakeWorker.started = [];
    vi.stubGlobal("Worker", FakeWorker);
  });
  afterEach(() => {
    // Whatever a test left idle is ended, so that the next test starts without a kept worker.
    vi.runOnlyPendingTimers();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it.each<[string, ParseReply]>([
    ["done", { type: "done", parseMs: 1 }],
    ["failed", { type: "failed", message: "no" }],
  ])("ends once idle for a while after its document stops arriving (%s); the next document gets a fresh one", (_, last) => {
    const heard: ParseReply[] = [];
    const stream = startParsing("first", (message) => heard.push(message));
    const [first] = FakeWorker.started;
    expect(first.posted).toEqual([{ text: "first" }]);
    first.answer(piece, last);
    expect(heard).toEqual([piece, last]);
    // The page still builds the document: the worker is kept, however long that takes (ending it
    // then freed its heap under the page's feet).
    vi.advanceTimersByTime(60 * IDLE_WORKER_MS);
    expect(first.terminated).toBe(false);
    stream.stop();
    vi.advanceTimersByTime(IDLE_WORKER_MS - 1);
    expect(first.terminated).toBe(false);
    vi.advanceTimersByTime(1);
    expect(first.terminated).toBe(true);

    startParsing("second", () => {});
    expect(FakeWorker.started).toHaveLength(2);
    expect(FakeWorker.started[1].posted).toEqual([{ text: "second" }]);
  });

  it("serves the next document with the idle worker, which then waits its full idle time again", () => {
    const first = startParsing("first", () => {});
    const [worker] = FakeWorker.started;
    worker.answer({ type: "done", parseMs: 1 });
    first.stop();
    vi.advanceTimersByTime(IDLE_WORKER_MS - 1);

    const heard: ParseReply[] = [];
    const second = startParsing("second", (message) => heard.push(message));
    expect(FakeWorker.started).toHaveLength(1);
    expect(worker.posted).toEqual([{ text: "first" }, { text: "second" }]);
    vi.advanceTimersByTime(IDLE_WORKER_MS);
    expect(worker.terminated).toBe(false); // busy with the second document
    worker.answer(piece, { type: "done", parseMs: 1 });
    expect(heard).toEqual([piece, { type: "done", parseMs: 1 }]);
    second.stop();
    vi.advanceTimersByTime(IDLE_WORKER_MS);
    expect(worker.terminated).toBe(true);
  });

  it("is kept after a document so long that ending the worker would hand back gigabytes at once", () => {
    const long = startParsing("x".repeat(ENDED_AFTER_LENGTH + 1), () => {});
    const [worker] = FakeWorker.started;
    worker.answer({ type: "done", parseMs: 1 });
    long.stop();
    vi.advanceTimersByTime(60 * IDLE_WORKER_MS);
    expect(worker.terminated).toBe(false);
    // The next document reuses it, and after that one it ends as usual.
    const next = startParsing("short", () => {});
    expect(FakeWorker.started).toHaveLength(1);
    worker.answer({ type: "done", parseMs: 1 });
    next.stop();
    vi.advanceTimersByTime(IDLE_WORKER_MS);
    expect(worker.terminated).toBe(true);
  });

  it("keeps one idle worker at most", () => {
    const streams = [startParsing("first", () => {}), startParsing("second", () => {})];
    const [first, second] = FakeWorker.started;
    first.answer({ type: "done", parseMs: 1 });
    second.answer({ type: "done", parseMs: 1 });
    expect(first.terminated).toBe(true);
    expect(second.terminated).toBe(false);
    for (const stream of streams) stream.stop();
  });

  it("ends when the parse is stopped, and its listener hears nothing more", () => {
    const heard: ParseReply[] = [];
    const stream = startParsing("text", (message) => heard.push(message));
    const [worker] = FakeWorker.started;
    worker.answer(piece);
    stream.stop();
    expect(worker.terminated).toBe(true);
    worker.onmessage?.({ data: { type: "done", parseMs: 1 } });
    expect(heard).toEqual([piece]);
  });

  it("reports a worker that fails after it has answered, and ends it", () => {
    const heard: ParseReply[] = [];
    startParsing("text", (message) => heard.push(message));
    const [worker] = FakeWorker.started;
    worker.answer(piece);
    worker.fail();
    expect(worker.terminated).toBe(true);
    expect(heard).toEqual([piece, { type: "failed", message: "the document could not be rendered" }]);
  });

  describe("a worker started ahead of a document (the open dialog is up)", () => {
    it("serves the document that comes", () => {
      const unused = startWorkerAhead();
      const [worker] = FakeWorker.started;
      const stream = startParsing("chosen", () => {});
      unused();
      expect(FakeWorker.started).toHaveLength(1);
      expect(worker.posted).toEqual([{ text: "chosen" }]);
      vi.advanceTimersByTime(10 * IDLE_WORKER_MS);
      expect(worker.terminated).toBe(false);
      stream.stop();
    });

    it("is ended once idle for a while when no document needs it, and not before it is known", () => {
      const unused = startWorkerAhead();
      const [worker] = FakeWorker.started;
      // The user takes their time in the dialog.
      vi.advanceTimersByTime(10 * IDLE_WORKER_MS);
      expect(worker.terminated).toBe(false);
      unused();
      vi.advanceTimersByTime(IDLE_WORKER_MS);
      expect(worker.terminated).toBe(true);
    });

    it("is let go when it cannot load, and the document starts its own", () => {
      startWorkerAhead();
      const [ahead] = FakeWorker.started;
      ahead.fail();
      expect(ahead.terminated).toBe(true);
      startParsing("chosen", () => {});
      expect(FakeWorker.started).toHaveLength(2);
      expect(FakeWorker.started[1].posted).toEqual([{ text: "chosen" }]);
    });

    it("is not started when an idle one can serve", () => {
      const stream = startParsing("first", () => {});
      FakeWorker.started[0].answer({ type: "done", parseMs: 1 });
      startWorkerAhead()();
      expect(FakeWorker.started).toHaveLength(1);
      stream.stop();
    });
  });

  it("parses on the page when the worker fails before answering", async () => {
    const heard: ParseReply[] = [];
    startParsing("# Title", (message) => heard.push(message));
    FakeWorker.started[0].fail();
    await vi.runAllTimersAsync();
    expect(heard.at(-1)?.type).toBe("done");
    expect(heard[0]).toMatchObject({ type: "piece", piece: { html: expect.stringContaining("<h1") } });
  });
});
