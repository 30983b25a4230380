/**
 * The reading session: back and forward through the documents shown, the reading position of
 * each (kept across restarts), watching the document shown for changes, and the desktop's
 * recent files. It follows the viewer through the document hooks and never opens anything
 * except through `openDocument`.
 */
import { addRecent, onFileChanged, onHistoryStep, watchFile } from "../bridge-contract";
import { onBeforeDocumentReplaced, onDocumentShown, type ShownDocument } from "../document-events";
import { currentPath } from "../state";
import { openDocument } from "../viewer";
import { History, type Entry } from "./history";
import { captureAnchor, holdAnchor, type Anchor } from "./position";
import { rememberedPosition, rememberPosition } from "./remembered";
import { onDocumentChanged } from "./reload";

const SCROLL_SETTLE_MS = 250;

const history = new History();
/** The entry whose document is on the page now; positions are noted there. */
let shownEntry: Entry | undefined;
let scrollTimer: ReturnType<typeof setTimeout> | undefined;

const byId = (id: string) => document.getElementById(id);
const ignore = () => {};

function documentOnPage(): { scroll: HTMLElement; content: HTMLElement } | null {
  const scroll = byId("scroll");
  const content = byId("content");
  return scroll && content && !content.hidden ? { scroll, content } : null;
}

/** Notes where the reader is in the document shown, in its entry and for later visits. */
function notePosition(): void {
  const page = documentOnPage();
  if (!page || !shownEntry || shownEntry.path !== currentPath) return;
  const anchor = captureAnchor(page.scroll, page.content);
  shownEntry.position = anchor;
  rememberPosition(shownEntry.path, anchor);
}

function showPosition(anchor: Anchor | null): void {
  const page = documentOnPage();
  if (page && anchor) holdAnchor(page.scroll, page.content, anchor);
}

function updateButtons(): void {
  const back = byId("back") as HTMLButtonElement | null;
  const forward = byId("forward") as HTMLButtonElement | null;
  if (back) back.disabled = !history.canGo(-1);
  if (forward) forward.disabled = !history.canGo(1);
}

function watchShown(path: string): void {
  const images = [...(byId("content")?.querySelectorAll("img[data-path]") ?? [])].map(
    (image) => image.getAttribute("data-path")!,
  );
  watchFile(path, images).catch(ignore);
}

function onShown(shown: ShownDocument): void {
  watchShown(shown.path);
  if (shown.reason === "reload") return;
  addRecent(shown.path).catch(ignore);
  if (shown.reason === "history") {
    if (history.current?.path !== shown.path) return; // a later move overtook this one
    shownEntry = history.current;
    showPosition(shownEntry.position ?? rememberedPosition(shown.path));
  } else {
    // The same document opened again (a second request for it) is not a new entry.
    if (!(shownEntry && shownEntry === history.current && shownEntry.path === shown.path)) {
      history.push({ path: shown.path, position: null });
    }
    shownEntry = history.current;
    // A link to a place in the document wins over where the reader left it.
    if (!shown.fragment) showPosition(rememberedPosition(shown.path));
  }
  updateButtons();
}

/** Moves `step` entries back (-1) or forward (+1), restoring that entry's reading position. */
export async function goThroughHistory(step: -1 | 1): Promise<void> {
  const target = history.peek(step);
  if (!target) return;
  notePosition();
  history.go(step);
  updateButtons();
  if (target.path === currentPath && documentOnPage()) {
    shownEntry = target;
    showPosition(target.position);
    return;
  }
  // A document that fails to open shows the failure text; its entry stays where it is.
  await openDocument(target.path, { reason: "history" });
}

/** A jump to a place inside the document shown: back returns to where the reader was. */
export function jumpWithinDocument(jump: () => void): void {
  notePosition();
  jump();
  const page = documentOnPage();
  if (!page || currentPath === null) return;
  history.push({ path: currentPath, position: captureAnchor(page.scroll, page.content) });
  shownEntry = history.current;
  updateButtons();
}

function onKeyDown(event: KeyboardEvent): void {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const step = event.key === "ArrowLeft" ? -1 : event.key === "ArrowRight" ? 1 : 0;
  if (step === 0) return;
  event.preventDefault();
  void goThroughHistory(step);
}

// The mouse's back and forward buttons: WebKit names them buttons 3 and 4 where it tells
// them apart; here the host sees them first and sends "history-step".
function onMouseUp(event: MouseEvent): void {
  const step = event.button === 3 ? -1 : event.button === 4 ? 1 : 0;
  if (step === 0) return;
  event.preventDefault();
  void goThroughHistory(step);
}

function onStep(step: number): void {
  if (step === -1 || step === 1) void goThroughHistory(step);
}

export function wireSession(): void {
  onBeforeDocumentReplaced(notePosition);
  onDocumentShown(onShown);
  onFileChanged(onDocumentChanged).catch(ignore);
  onHistoryStep(onStep).catch(ignore);
  byId("back")?.addEventListener("click", () => void goThroughHistory(-1));
  byId("forward")?.addEventListener("click", () => void goThroughHistory(1));
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("mouseup", onMouseUp);
  byId("scroll")?.addEventListener("scroll", () => {
    clearTimeout(scrollTimer);
    scrollTimer = setTimeout(notePosition, SCROLL_SETTLE_MS);
  });
  window.addEventListener("pagehide", notePosition);
  updateButtons();
}
