/**
 * The current document: opening one, and the three states the page shows (no document, a
 * document, a failed open). Opens are not serialised: each read that completes renders, so the
 * one that finishes last is what the page shows. A long document is shown progressively; an
 * open that starts rendering cancels the rest of the rendering under way.
 */
import { dialogOpen, readMarkdown, setTitle } from "./bridge-contract";
import { documentReplacing, documentShown, type ShowRequest } from "./document-events";
import { documentHeld, documentReleased } from "./document-hold";
import { isolatedName, visibleText } from "./display-name";
import { failureText } from "./failure-text";
import { preloadMathFontsFor } from "./math-fonts";
import { directoryOf, fileNameOf } from "./paths";
import { loadMarkdownStage, readyToRender, showRendering, startWorkerAhead, type RenderJob } from "./render";
import { currentPath, markdownExtensions, setCurrentPath } from "./state";
import { traceMark, traceMarkWhenPainted } from "./trace";
import { reportShown } from "./view-life";

const PRODUCT_NAME = "Orvelle";

function element(id: string): HTMLElement {
  const found = document.getElementById(id);
  if (!found) throw new Error(`the page has no #${id}`);
  return found;
}

function showOpenFailure(error: unknown): void {
  const empty = element("empty");
  empty.textContent = `Could not open file: ${failureText(error)}`;
  empty.hidden = false;
  // The last rendering stays inside, hidden, so Save as still saves that document.
  element("content").hidden = true;
}

function showDocumentName(path: string): void {
  const name = fileNameOf(path);
  const label = element("filename");
  // A <bdi> takes its direction from the name alone and keeps the label's start alignment.
  const isolated = document.createElement("bdi");
  isolated.textContent = visibleText(name);
  label.replaceChildren(isolated);
  label.title = visibleText(path);
  // The title is cosmetic: neither waited for nor allowed to fail the open.
  setTitle(`${isolatedName(name)} — ${PRODUCT_NAME}`).catch(() => {});
  (element("save") as HTMLButtonElement).disabled = false;
}

/**
 * Lets the keys (Page Down, Space, arrows, Home/End) scroll a freshly opened document. The
 * scroll area takes the focus only from nowhere, from the old document or from the Open
 * button, never from the Save-as menu, a dialog or another control the user is on.
 */
function focusDocument(): void {
  const scroll = element("scroll");
  const active = document.activeElement;
  const idle = !active || active === document.body || active === document.documentElement;
  if (idle || active.id === "open" || (scroll.contains(active) && active !== scroll)) {
    scroll.focus({ preventScroll: true });
  }
}

/**
 * Hides the empty notice while a document the page will show is on its way; the open that
 * follows shows the document, or the notice with its failure.
 */
export function awaitDocument(): void {
  element("empty").hidden = true;
}

/** A document as read: its text, and its markdown stage's HTML when that was rendered ahead. */
export interface DocumentRead {
  text: string;
  html?: string;
}

async function readText(path: string): Promise<DocumentRead> {
  return { text: await readMarkdown(path) };
}

async function readDocument(
  path: string,
  read: (path: string) => Promise<DocumentRead>,
): Promise<{ read: DocumentRead } | { error: unknown }> {
  try {
    return { read: await read(path) };
  } catch (error) {
    return { error };
  }
}

/**
 * Reads, renders and shows one document; a failure is reported on the page, never thrown.
 * Answers whether the document is shown; `how` tells the document's listeners why it is, and
 * `read` how it is read (the start-up document may come with its HTML).
 */
export async function openDocument(
  path: string,
  how: ShowRequest = { reason: "open" },
  read: (path: string) => Promise<DocumentRead> = readText,
): Promise<boolean> {
  const outcome = await readDocument(path, read);
  // A PDF being printed keeps its document on the page; this open shows up afterwards.
  if (documentHeld()) await documentReleased();
  if ("error" in outcome) {
    showOpenFailure(outcome.error);
    return false;
  }
  const { text, html } = outcome.read;
  try {
    await readyToRender(text, { html });
  } catch (error) {
    showOpenFailure(error);
    return false;
  }
  preloadMathFontsFor(text);
  documentReplacing();
  setCurrentPath(path);
  let job: RenderJob | null;
  try {
    job = showRendering(text, path, { html });
    // A long document: its first screen is shown first, then the rest arrives.
    if (job && !(await job.shown)) return false;
  } catch (error) {
    showOpenFailure(error);
    return false;
  }
  // An open that started rendering meanwhile cancelled this one and shows its own document.
  if (job?.cancelled) return false;
  showDocumentName(path);
  focusDocument();
  reportShown(path);
  try {
    if (job && !(await job.complete)) return false;
  } catch (error) {
    showOpenFailure(error);
    return false;
  }
  traceMark("document-rendered");
  traceMarkWhenPainted("document-painted");
  documentShown({ ...how, path });
  return true;
}

/**
 * Asks for one file with the native open dialog, starting in the current document's folder,
 * and opens it; cancel and failure do nothing.
 */
export async function openWithDialog(): Promise<void> {
  // The user takes a while to choose: the markdown stage loads meanwhile (a failure shows at the
  // open), and so does a parse worker for a long document.
  loadMarkdownStage().catch(() => {});
  const workerUnused = startWorkerAhead();
  let path: string | null;
  try {
    path = await dialogOpen(
      [
        { name: "Markdown", extensions: [...markdownExtensions] },
        { name: "All files", extensions: ["*"] },
      ],
      currentPath === null ? null : directoryOf(currentPath),
    );
  } catch {
    workerUnused();
    return;
  }
  try {
    if (typeof path === "string" && path !== "") await openDocument(path);
  } finally {
    workerUnused();
  }
}
