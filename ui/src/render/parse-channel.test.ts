// The parse worker lives only as long as its document's parse: an idle worker keeps a second
// script heap, with all it last parsed, in the web process. A fake worker stands in for the
// engine's (jsdom has none) and answers what the test tells it to.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ParseReply } from "./parse-messages";
import { startParsing } from "./parse-channel";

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
    FakeWorker.started = [];
    vi.stubGlobal("Worker", FakeWorker);
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each<[string, ParseReply]>([
    ["done", { type: "done", parseMs: 1 }],
    ["failed", { type: "failed", message: "no" }],
  ])("ends once the parse ends (%s), and the next document gets a fresh worker", (_, last) => {
    const heard: ParseReply[] = [];
    startParsing("first", (message) => heard.push(message));
    const [first] = FakeWorker.started;
    expect(first.posted).toEqual([{ text: "first" }]);
    first.answer(piece);
    expect(first.terminated).toBe(false);
    first.answer(last);
    expect(first.terminated).toBe(true);
    expect(heard).toEqual([piece, last]);

    startParsing("second", () => {});
    expect(FakeWorker.started).toHaveLength(2);
    expect(FakeWorker.started[1].posted).toEqual([{ text: "second" }]);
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

  it("parses on the page when the worker fails before answering", async () => {
    const heard: ParseReply[] = [];
    startParsing("# Title", (message) => heard.push(message));
    FakeWorker.started[0].fail();
    await vi.waitFor(() => expect(heard.at(-1)?.type).toBe("done"));
    expect(heard[0]).toMatchObject({ type: "piece", piece: { html: expect.stringContaining("<h1") } });
  });
});
