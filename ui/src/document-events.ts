/**
 * Hooks around the document shown, for features that follow it: one call just before a new
 * rendering replaces the shown one and one after each document is on the page, with why it was
 * shown (the reading session); and one each time the content element holds a new, complete
 * rendering (the reading tools, find and outline, rebuild what they hold). A failing listener is
 * logged and never stops the others.
 */

/** Why a document is being shown. */
export type ShowReason =
  | "open" // start-up argument, Open, drop, or the system's open request
  | "link" // a link inside the document shown
  | "history" // back or forward
  | "reload"; // the file changed on disk

export interface ShowRequest {
  reason: ShowReason;
  /** The link named a place inside the target document. */
  fragment?: boolean;
}

export interface ShownDocument extends ShowRequest {
  path: string;
}

const beforeReplace = new Set<() => void>();
const shown = new Set<(document: ShownDocument) => void>();
const rendered = new Set<(content: HTMLElement) => void>();
/** Answers true when it lays out only the arriving blocks near the view. */
type ArrivingListener = (content: HTMLElement) => boolean | void;
const arriving = new Set<ArrivingListener>();

function subscribe<T>(set: Set<T>, listener: T): () => void {
  set.add(listener);
  return () => set.delete(listener);
}

/** Calls each listener; answers what they returned (undefined for one that failed). */
function notify<A extends unknown[], R>(set: Set<(...args: A) => R>, ...args: A): Array<R | undefined> {
  return [...set].map((listener) => {
    try {
      return listener(...args);
    } catch (error) {
      console.error("document listener failed", error);
      return undefined;
    }
  });
}

export const onBeforeDocumentReplaced = (listener: () => void) => subscribe(beforeReplace, listener);
export const onDocumentShown = (listener: (document: ShownDocument) => void) =>
  subscribe(shown, listener);

export const documentReplacing = () => notify(beforeReplace);
export const documentShown = (document: ShownDocument) => notify(shown, document);
export const onDocumentRendered = (listener: (content: HTMLElement) => void) =>
  subscribe(rendered, listener);
export const announceRendered = (content: HTMLElement) => notify(rendered, content);
/** A long document is about to arrive piece by piece into the content element, emptied. */
export const onDocumentArriving = (listener: ArrivingListener) => subscribe(arriving, listener);
/** Tells the listeners; answers whether one of them lays out only the blocks near the view. */
export const announceArriving = (content: HTMLElement): boolean => notify(arriving, content).includes(true);
