/**
 * The page's side of the parse worker. A worker whose parse has ended waits a short while for
 * the next document (a reload while the file is being edited, another open) and is then ended:
 * an idle worker is a second script heap holding the libraries and what its last parse left
 * behind (about 85 MB in the web process after the 1 MB benchmark document), while a fresh one
 * costs the next open a few hundred milliseconds. Stopping a parse under way ends its worker (a
 * parse cannot be interrupted otherwise). Where no worker starts, or it fails to load, the
 * document is parsed on the page itself, with the same pieces.
 */
import type { ParseReply, ParseRequest } from "./parse-messages";
import { failureText } from "../failure-text";
import { loadMarkdownStage } from "./markdown-stage";
import { tryStartWorker } from "../worker-start";

export type ParseListener = (message: ParseReply) => void;

export interface ParseStream {
  /** Stops the parse; no message reaches the listener afterwards. */
  stop(): void;
}

/** How long a worker whose document is shown is kept for the next document. */
export const IDLE_WORKER_MS = 5000;

let idle: { worker: Worker; timer?: ReturnType<typeof setTimeout> } | undefined;

/** Keeps a worker whose parse has ended for the next document, ending the one kept before. */
function keepIdle(worker: Worker): void {
  takeIdle()?.terminate();
  idle = { worker };
}

/**
 * The longest text, in code units, after whose parse the worker is ended once idle. A longer
 * one leaves gigabytes in the worker's heap, and ending the worker hands them all back at once:
 * after a 100 MB document the engine's allocator then kept two cores busy for minutes, the page
 * idle (not so after 50 MB). That worker is kept instead, and the next document's parse reuses
 * its heap.
 */
export const ENDED_AFTER_LENGTH = 32 * 1024 * 1024;

/**
 * Ends the kept worker once the idle time is up, counted from when its document is no longer
 * arriving. Ending it while the page still builds a long document slowed the page to a crawl (a
 * 100 MB document stopped arriving), for the same reason as above.
 */
function endIdleLater(worker: Worker, textLength: number): void {
  if (idle?.worker !== worker || idle.timer !== undefined || textLength > ENDED_AFTER_LENGTH) return;
  idle.timer = setTimeout(() => takeIdle()?.terminate(), IDLE_WORKER_MS);
}

function takeIdle(): Worker | undefined {
  if (!idle) return undefined;
  clearTimeout(idle.timer);
  const { worker } = idle;
  idle = undefined;
  return worker;
}

function newWorker(): Worker | undefined {
  return tryStartWorker(() => new Worker(new URL("./parse-worker.ts", import.meta.url), { type: "module" }));
}

/**
 * Parses on the page, in a task of its own so that the caller's code runs first, once the
 * markdown stage is loaded.
 */
function parseOnPage(text: string, listener: ParseListener): ParseStream {
  let stopped = false;
  const reply = (message: ParseReply) => stopped || listener(message);
  const timer = setTimeout(() => {
    loadMarkdownStage().then(
      (stage) => stopped || stage.parseInPieces(text, reply),
      (error: unknown) => reply({ type: "failed", message: failureText(error) }),
    );
  }, 0);
  return {
    stop() {
      stopped = true;
      clearTimeout(timer);
    },
  };
}

/**
 * Starts a worker ahead of a document that may come (the open dialog is up): it loads its script
 * while the user chooses and the file is read. Answers a function to call once it is known
 * whether a document came; an unused worker then waits as an idle one does, and is ended.
 */
export function startWorkerAhead(): () => void {
  if (idle) return () => {};
  const worker = newWorker();
  if (!worker) return () => {};
  // One that cannot load is let go before a document needs it (that one then starts its own).
  worker.onerror = (event) => {
    event.preventDefault();
    if (idle?.worker === worker) takeIdle()?.terminate();
  };
  keepIdle(worker);
  return () => endIdleLater(worker, 0);
}

export function startParsing(text: string, listener: ParseListener): ParseStream {
  const worker = takeIdle() ?? newWorker();
  if (!worker) return parseOnPage(text, listener);
  let stopped = false;
  let heard = false;
  let fallback: ParseStream | undefined;
  worker.onmessage = (event: MessageEvent<ParseReply>) => {
    if (stopped) return;
    heard = true;
    const message = event.data;
    if (message.type !== "piece") {
      stopped = true;
      keepIdle(worker);
    }
    listener(message);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    worker.terminate();
    if (stopped) return;
    stopped = true;
    // A worker that never answered could not load: the page parses the document itself.
    if (!heard) fallback = parseOnPage(text, listener);
    else listener({ type: "failed", message: "the document could not be rendered" });
  };
  worker.postMessage({ text } satisfies ParseRequest);
  return {
    stop() {
      fallback?.stop();
      if (stopped) return endIdleLater(worker, text.length);
      stopped = true;
      worker.terminate();
    },
  };
}
