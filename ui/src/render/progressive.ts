/**
 * Progressive rendering of a large document: the parse worker hands the HTML over in pieces,
 * in document order, and the page sanitises, finishes and inserts them a slice at a time, each
 * slice within a time budget, so that scrolling, keys and the toolbar stay live. The first
 * piece replaces the shown document at once (the first screen); the rest follows. The result
 * is exactly what the one-pass pipeline puts into #content: the pieces are cut where the HTML
 * parser reads them as it reads the whole, heading ids share one set of taken ids in document
 * order, and references between elements are settled once every id is known.
 */
import { announceArriving, announceRendered } from "../document-events";
import { recordStages, traceMark, traceMarkWith, traceWork, watchFrames, type FramesWatched } from "../trace";
import { finishFragment, type FinishContext } from "./finish";
import { startParsing, type ParseStream } from "./parse-channel";
import { appendContinuation, continuedBlock, holdTail, joinTail, withOpening, type HeldTail } from "./continuation";
import type { ParseReply } from "./parse-messages";
import { PIECE_SIZES, type Piece } from "./pieces";
import { appendPlainRows, plainRows } from "./plain-rows";
import { holdReferences, settleReferences, type HeldReference } from "./references";
import { sanitizeToFragment } from "./sanitize";

/** The longest a slice of work runs before the page may draw and take input again. */
export const SLICE_BUDGET_MS = 12;

/**
 * How much HTML, in code units, finished pieces gather before they join the shown document.
 * Each change to the document costs the next frame a layout that grows with the HTML added
 * (about a millisecond per kilobyte) and, when the change holds formulas, a part of tens of
 * milliseconds that grows with the formulas already shown, whatever the size of the change (the
 * web view's own work after layout). Pieces gathered off the page and put in together pay that
 * part once for many of them, and this much keeps the frame that lays them out near the stall
 * bound. A piece far longer than most goes in with little or nothing else.
 */
export const INSERT_AFTER_LENGTH = 48 * 1024;

/**
 * The same while the page lays out only the blocks near the view: new blocks beyond it cost the
 * frame nothing to lay out, so an insertion gathers more of them and the document completes in
 * fewer frames (20 MB: 12 s to 6 s). Of rows of a long table or items of a long list, shown or
 * about to be, an insertion still holds the smaller worth at most: that block is laid out whole.
 */
export const WINDOWED_INSERT_LENGTH = 256 * 1024;

/**
 * A table or list already shown at `length` (in code units of its HTML) or more grows in
 * insertions as long as itself, up to `mostAdded`. Each frame that adds to such a block lays the
 * whole block out again, so at a fixed worth its arrival costs the square of its length (a
 * 100,000-row table: a minute); at a worth that grows with it, a few times its final layout. The
 * bound keeps each of those frames near the layout of what is already there (the 100,000-row
 * table: 0.7 s at most, against 2.4 s for its last half at once, for 0.6 s more in all). Blocks
 * of ordinary documents are far shorter, and their insertions keep the smaller worth.
 */
export const LONG_BLOCK = { length: 256 * 1024, mostAdded: 1024 * 1024 };

/** The content element's class while the rest of a document arrives (styles/document.css). */
const ARRIVING = "arriving";

export interface RenderJob {
  /** Settles once the first piece is shown: true, or false when the job was cancelled first. */
  readonly shown: Promise<boolean>;
  /** Settles once the whole document is in: true, or false when the job was cancelled first. */
  readonly complete: Promise<boolean>;
  readonly cancelled: boolean;
  cancel(): void;
}

let current: ProgressiveRendering | undefined;

/** Cancels the rendering under way, if any. */
export function cancelRendering(): void {
  current?.cancel();
}

/** Resolves once no rendering is under way (each one complete or cancelled). */
export async function renderingSettled(): Promise<void> {
  while (current) await current.complete.catch(() => {});
}

/** Whether a rendering is under way. */
export function renderingUnderWay(): boolean {
  return current !== undefined;
}

type Stage = "sanitize" | "post" | "insert";

class ProgressiveRendering implements RenderJob {
  readonly shown: Promise<boolean>;
  readonly complete: Promise<boolean>;
  cancelled = false;

  private readonly queue: Piece[] = [];
  private queueStart = 0;
  /** Finished pieces not yet in the shown document. */
  private readonly gathered = document.createDocumentFragment();
  private gatheredLength = 0;
  /** Since the last insertion, the code units of pieces that went on inside a block (a long table or list). */
  private continuedLength = 0;
  /** The code units of the last block so far, gathered or shown. */
  private lastBlockLength = 0;
  /**
   * The rows or items that go on inside a block already shown, held off the page until the next
   * insertion: added to the shown block one by one, each frame between two slices would lay it
   * out again.
   */
  private tail: HeldTail | null = null;
  /** The page lays out only the blocks near the view (set with the first screen). */
  private windowed = false;
  private parsed = false;
  private started = false;
  private scheduled = false;
  /** Set when the shown document changed, until the frame that lays the change out begins. */
  private awaitingFrame = false;
  private readonly stream: ParseStream;
  private readonly content = document.getElementById("content")!;
  private readonly context: FinishContext;
  private readonly held: HeldReference[] = [];
  private readonly times = { markdown: 0, sanitize: 0, post: 0, insert: 0, slice: 0 };
  private settleShown!: (value: boolean) => void;
  private settleComplete!: (value: boolean) => void;
  private fail!: (error: unknown) => void;
  private readonly wake = new MessageChannel();
  private readonly framesWatched = watchFrames();

  constructor(text: string, path: string, imageVersion: number | undefined) {
    this.context = { path, imageVersion, takenIds: new Set() };
    let failShown!: (error: unknown) => void;
    this.shown = new Promise((resolve, reject) => ((this.settleShown = resolve), (failShown = reject)));
    let failComplete!: (error: unknown) => void;
    this.complete = new Promise((resolve, reject) => ((this.settleComplete = resolve), (failComplete = reject)));
    // Whoever waits for one of the two hears of a failure there; the other is not left unhandled.
    this.shown.catch(() => {});
    this.complete.catch(() => {});
    this.fail = (error) => {
      this.end();
      this.framesWatched();
      failShown(error);
      failComplete(error);
    };
    this.wake.port1.onmessage = () => this.slice();
    this.stream = startParsing(text, (message) => this.hear(message));
  }

  cancel(): void {
    if (this.cancelled || current !== this) return;
    this.cancelled = true;
    this.end();
    this.framesWatched();
    this.settleShown(false);
    this.settleComplete(false);
  }

  private end(): void {
    this.content.classList.remove(ARRIVING);
    traceWork("unclip");
    this.stream.stop();
    this.wake.port1.close();
    if (current === this) current = undefined;
  }

  private hear(message: ParseReply): void {
    if (message.type === "failed") return this.fail(new Error(message.message));
    if (message.type === "done") {
      this.parsed = true;
      this.times.markdown = message.parseMs;
    } else {
      this.queue.push(message.piece);
    }
    this.schedule();
  }

  private schedule(): void {
    if (this.scheduled || current !== this || !this.workNow()) return;
    this.scheduled = true;
    this.wake.port2.postMessage(null);
  }

  /**
   * One slice: as many pieces as fit in the budget (at least one), and no more than one
   * insertion's worth. A slice that changes the shown document is the last before the frame
   * that lays the change out: more work would stretch that frame, and a second insertion in it
   * would double its layout.
   */
  private slice(): void {
    this.scheduled = false;
    if (current !== this) return;
    const started = performance.now();
    const withinBudget = () => performance.now() - started < SLICE_BUDGET_MS || !this.started;
    try {
      while (this.waiting() && !this.gatheredEnough() && withinBudget() && !this.awaitingFrame) {
        this.prepare(this.next());
        if (!this.started) this.showFirst();
      }
      if (this.awaitingFrame) {
        // the first screen went in
      } else if (this.gatheredEnough() || (this.done() && (this.gatheredLength > 0 || this.tail))) {
        this.insertGathered();
        this.awaitFrame();
      } else if (this.done()) {
        // after the frame that laid out the last insertion, not in it
        this.finish();
      }
    } catch (error) {
      this.fail(error);
      return;
    } finally {
      const ms = performance.now() - started;
      this.times.slice = Math.max(this.times.slice, ms);
      traceWork("slice", ms);
    }
    this.schedule();
  }

  /**
   * Whether the gathered pieces make an insertion: its worth, or so much that the next piece,
   * longer than most, would take it past that by more than an ordinary piece.
   */
  private gatheredEnough(): boolean {
    const worth = this.windowed ? WINDOWED_INSERT_LENGTH : INSERT_AFTER_LENGTH;
    const continuedWorth = this.continuedWorth();
    if (this.continuedLength >= continuedWorth) return true;
    // Of a long block growing in big insertions, only what follows it counts against the worth.
    const others = continuedWorth > INSERT_AFTER_LENGTH ? this.gatheredLength - this.continuedLength : this.gatheredLength;
    if (others >= worth) return true;
    if (others === 0 || !this.waiting()) return false;
    const next = this.queue[this.queueStart].html.length;
    return others + next > worth + PIECE_SIZES.rest;
  }

  /** How much an insertion may add to the block that pieces go on inside. */
  private continuedWorth(): number {
    const shown = this.lastBlockLength - this.continuedLength;
    return shown >= LONG_BLOCK.length ? Math.min(shown, LONG_BLOCK.mostAdded) : INSERT_AFTER_LENGTH;
  }

  private done(): boolean {
    return this.parsed && !this.waiting();
  }

  /** Whether a slice now would do anything: prepare a piece, insert, or finish. */
  private workNow(): boolean {
    return !this.awaitingFrame && (this.waiting() || this.done());
  }

  /** Holds the slices until the next frame has begun. */
  private awaitFrame(): void {
    this.awaitingFrame = true;
    afterNextFrame(() => {
      this.awaitingFrame = false;
      this.schedule();
    });
  }

  private waiting(): boolean {
    return this.queueStart < this.queue.length;
  }

  /** The next piece; the queue is let go of once drained (no shifting of a long array). */
  private next(): Piece {
    const piece = this.queue[this.queueStart++];
    if (this.queueStart === this.queue.length) {
      this.queue.length = 0;
      this.queueStart = 0;
    }
    return piece;
  }

  private timed<T>(stage: Stage, run: () => T): T {
    const started = performance.now();
    try {
      return run();
    } finally {
      this.times[stage] += performance.now() - started;
    }
  }

  /** Sanitises and finishes a piece and puts it with the gathered ones. */
  private prepare(piece: Piece): void {
    if (piece.continues) {
      this.continuedLength += piece.html.length;
      this.lastBlockLength += piece.html.length;
    } else {
      this.lastBlockLength = piece.html.length;
    }
    const plain = piece.continues === "table" ? this.timed("sanitize", () => plainRows(piece.html)) : null;
    if (plain) {
      this.gatheredLength += plain.rows.length;
      this.timed("insert", () => appendPlainRows(this.lastBlockHolder(), plain.rows));
      if (!plain.after) return;
      piece = { html: plain.after, continues: "table" };
    }
    const block = piece.continues ? continuedBlock(this.lastBlockHolder(), piece.continues) : null;
    const html = block ? withOpening(block, piece.html) : piece.html;
    this.gatheredLength += html.length;
    const fragment = this.timed("sanitize", () => sanitizeToFragment(html, this.started));
    this.timed("post", () => {
      finishFragment(fragment, this.context);
      holdReferences(fragment, this.held);
    });
    if (block) this.timed("insert", () => appendContinuation(block, fragment, this.gathered));
    else this.gathered.append(fragment);
  }

  /**
   * Where a piece that goes on inside a block finds it: last gathered, or else the tail held for
   * the block last shown.
   */
  private lastBlockHolder(): ParentNode {
    if (this.gathered.lastElementChild) return this.gathered;
    this.tail ??= holdTail(this.content);
    return this.tail?.holder ?? this.content;
  }

  /** Puts the gathered pieces into the shown document. */
  private insertGathered(): void {
    const length = this.gatheredLength;
    this.gatheredLength = 0;
    this.continuedLength = 0;
    const tail = this.tail;
    this.tail = null;
    if (!this.gathered.firstChild && !tail) return;
    traceWork(`insert-${Math.round(length / 1024)}k`);
    this.timed("insert", () => {
      if (!this.started) this.content.replaceChildren();
      if (tail) joinTail(tail);
      this.content.append(this.gathered);
    });
  }

  private showFirst(): void {
    // Scrolled to the top before the new content goes in: set after, the position would make
    // the page lay the first screen out at once, inside this slice, on top of the frame's own work.
    document.getElementById("scroll")!.scrollTop = 0;
    this.content.replaceChildren();
    this.windowed = announceArriving(this.content);
    this.insertGathered();
    this.awaitFrame();
    this.started = true;
    this.content.classList.add(ARRIVING);
    this.content.hidden = false;
    document.getElementById("empty")!.hidden = true;
    traceMark("first-screen");
    this.settleShown(true);
  }

  private finish(): void {
    if (!this.started) {
      // A document without any content: nothing came, the page shows it empty.
      this.content.replaceChildren();
      this.showFirst();
    }
    const settling = performance.now();
    this.timed("post", () => settleReferences(this.held, this.content));
    traceWork(`settle-${Math.round(performance.now() - settling)}ms`);
    recordStages(Object.entries(this.times));
    this.end();
    const announcing = performance.now();
    announceRendered(this.content);
    traceWork(`announce-${Math.round(performance.now() - announcing)}ms`);
    this.settleComplete(true);
    reportFramesWhenPainted(this.framesWatched);
  }

  static start(text: string, path: string, imageVersion?: number): ProgressiveRendering {
    current?.cancel();
    const job = new ProgressiveRendering(text, path, imageVersion);
    current = job;
    return job;
  }
}

/**
 * The longest wait for the next frame, in ms. A window that draws no frames (hidden, or
 * minimised) holds back rendering this long per insertion at most; a hidden document does not
 * wait at all.
 */
export const FRAME_WAIT = { limitMs: 100 };

/** Calls back once the next frame has begun, or soon where no frame may come. */
function afterNextFrame(callback: () => void): void {
  if (document.hidden || typeof requestAnimationFrame !== "function") {
    setTimeout(callback, 0);
    return;
  }
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const once = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    callback();
  };
  frame = requestAnimationFrame(once);
  timer = setTimeout(once, FRAME_WAIT.limitMs);
}

/**
 * While tracing, reports the longest frame gap from the open until the complete document has
 * been painted (the second frame from here begins after the first has been drawn, so the frame
 * that lifts the clip is counted), and each long gap with the work that ran in it.
 */
function reportFramesWhenPainted(framesWatched: () => FramesWatched): void {
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      const { longest, gaps } = framesWatched();
      traceMarkWith("arrival-painted", [["frame-gap", longest], ...gaps]);
    }),
  );
}

/** Renders a document progressively into #content, cancelling the rendering under way. */
export function renderProgressively(text: string, path: string, imageVersion?: number): RenderJob {
  return ProgressiveRendering.start(text, path, imageVersion);
}
