/**
 * The page's side of the parse worker. Each document gets a worker of its own, ended as soon as
 * its parse ends or is stopped: an idle worker is a second script heap holding the libraries and
 * what the last parse left behind (about 85 MB in the web process after the 1 MB benchmark
 * document), while starting one again costs a later open only the worker's start-up. Where no
 * worker starts, or it fails to load, the document is parsed on the page itself, with the same
 * pieces.
 */
import type { ParseReply, ParseRequest } from "./parse-messages";
import { parseInPieces } from "./parse-here";
import { tryStartWorker } from "../worker-start";

export type ParseListener = (message: ParseReply) => void;

export interface ParseStream {
  /** Stops the parse; no message reaches the listener afterwards. */
  stop(): void;
}

function newWorker(): Worker | undefined {
  return tryStartWorker(() => new Worker(new URL("./parse-worker.ts", import.meta.url), { type: "module" }));
}

/** Parses on the page, in a task of its own, so that the caller's code runs first. */
function parseOnPage(text: string, listener: ParseListener): ParseStream {
  let stopped = false;
  const timer = setTimeout(() => parseInPieces(text, (message) => stopped || listener(message)), 0);
  return {
    stop() {
      stopped = true;
      clearTimeout(timer);
    },
  };
}

export function startParsing(text: string, listener: ParseListener): ParseStream {
  const worker = newWorker();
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
      worker.terminate();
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
      if (stopped) return;
      stopped = true;
      worker.terminate();
    },
  };
}
