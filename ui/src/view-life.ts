/**
 * What the page tells the host about itself, and hears from it, across the life of the view:
 * which document it shows (the window appears with the first one, so the empty notice never
 * flashes before a document, and a page restarted after a fault reopens it), and whether this
 * page is such a restart.
 */
import { documentShown } from "./bridge-contract";
import { showToast } from "./toast";

export const RESTARTED_NOTICE = "The view was restarted";

/** Reports the document shown, "" for none; the host's answer does not matter. */
export function reportShown(path: string): void {
  documentShown(path).catch(() => {});
}

/** The host loads the page with "?restarted" after the web process ended: say so, quietly. */
export function noticeRestart(search: string = location.search): void {
  if (new URLSearchParams(search).has("restarted")) showToast(RESTARTED_NOTICE);
}
