/**
 * Silent reload: when the host reports that the document shown (or one of its images) changed
 * on disk, the page reads it again and re-renders it in place, at the same reading position.
 * A deleted document keeps its last rendering; a failed reload keeps the last good one.
 */
import { readMarkdown, type FileChanged } from "../bridge-contract";
import { documentReplacing, documentShown } from "../document-events";
import { failureText } from "../failure-text";
import { fileNameOf } from "../paths";
import { readyToRender, showRendering } from "../render";
import { whenNotSaving } from "../save";
import { currentPath } from "../state";
import { showToast } from "../toast";
import { captureAnchor, holdAnchor } from "./position";

let running = false;
let again = false;
/** A reload already waits for the save under way: later changes need no other. */
let waiting = false;
/** Each reload gives local images fresh addresses, so changed pictures are fetched anew. */
let imageVersion = 0;

const byId = (id: string) => document.getElementById(id)!;

/**
 * Re-renders the document from `text`, keeping the reading position and the page's state. A
 * long document arrives progressively; the position is restored once it is complete.
 */
async function showAgain(path: string, text: string): Promise<void> {
  if (path !== currentPath) return; // another document was opened meanwhile
  const scroll = byId("scroll");
  const content = byId("content");
  const anchor = captureAnchor(scroll, content);
  // After a failed open the notice stays; the document behind it is brought up to date.
  const failureShown = content.hidden;
  // Focus inside the old rendering would fall to nowhere; the scroll area keeps the keys.
  const focusInside = content.contains(document.activeElement);
  documentReplacing();
  try {
    const job = showRendering(text, path, { imageVersion: ++imageVersion });
    // Cancelled: another document (or a newer reload) took the page meanwhile.
    if (job && !(await job.complete)) return;
  } catch (error) {
    showToast(`Could not reload ${fileNameOf(path)}: ${failureText(error)}`, true);
    return;
  }
  if (failureShown) {
    content.hidden = true;
    byId("empty").hidden = false;
  }
  holdAnchor(scroll, content, anchor);
  if (focusInside) scroll.focus({ preventScroll: true });
  documentShown({ path, reason: "reload" });
}

/** Reads the document again and shows it; never while a save is under way. */
export async function reloadDocument(path: string): Promise<void> {
  let text: string;
  try {
    text = await readMarkdown(path);
  } catch (error) {
    if (path === currentPath) showToast(`Could not reload ${fileNameOf(path)}: ${failureText(error)}`, true);
    return;
  }
  try {
    await readyToRender(text);
  } catch (error) {
    if (path === currentPath) showToast(`Could not reload ${fileNameOf(path)}: ${failureText(error)}`, true);
    return;
  }
  await new Promise<void>((resolve) => whenNotSaving(resolve));
  await showAgain(path, text);
}

/** One reload at a time; changes that arrive meanwhile make one more. */
async function reloadSoon(path: string): Promise<void> {
  if (running) {
    again = true;
    return;
  }
  running = true;
  try {
    do {
      again = false;
      await reloadDocument(path);
    } while (again && path === currentPath);
  } finally {
    running = false;
  }
}

export function onDocumentChanged(change: FileChanged): void {
  if (typeof change?.path !== "string" || change.path !== currentPath) return;
  if (!change.exists) {
    showToast(`${fileNameOf(change.path)} was removed from disk`);
    return;
  }
  if (waiting) return;
  waiting = true;
  whenNotSaving(() => {
    waiting = false;
    void reloadSoon(change.path);
  });
}
