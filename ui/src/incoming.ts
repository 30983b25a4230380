/**
 * Documents that arrive from outside the page: a drop on the window, the host's "open-file"
 * event, and the path the host kept for start-up (`initial_file`).
 */
import {
  initialFile,
  onDragDrop,
  onOpenFile,
  readMarkdown,
  startupRendering,
  type DragDrop,
} from "./bridge-contract";
import { currentPath } from "./state";
import { awaitDocument, openDocument, type DocumentRead } from "./viewer";
import { reportShown } from "./view-life";
import { warmUpFontsForFirstDocument } from "./warm-up";

function ignore(): void {}

/** A drop opens the first of its paths, whatever its extension. */
export function subscribeToDrops(): void {
  onDragDrop((report: DragDrop) => {
    if (report?.type !== "drop" || !Array.isArray(report.paths) || report.paths.length === 0) return;
    void openDocument(report.paths[0]);
  }).catch(ignore);
}

export function subscribeToOpenFile(): void {
  onOpenFile((path) => {
    void openDocument(path);
  }).catch(ignore);
}

/**
 * The start-up document as the host read and rendered it while the page loaded, or else read
 * now: the page then renders it itself.
 */
async function readStartupDocument(path: string): Promise<DocumentRead> {
  const rendered = await startupRendering(path).catch(() => null);
  return rendered ?? { text: await readMarkdown(path) };
}

/**
 * Opens the start-up document, if the host kept one; an empty answer or a failure changes
 * nothing. The host shows the window on the first report of what the page shows.
 *
 * A start-up document is reported as soon as it is known, before it is read: the window
 * appears while the document is read and rendered, and the view lays it out at its real size
 * and paints it as soon as it is in place (a view in a window not yet shown neither knows its
 * width nor paints). Meanwhile the page shows neither the empty notice nor a document, so the
 * notice never flashes before it. Once the open has ended the host hears what the page shows.
 */
export function openInitialFile(): void {
  initialFile()
    .then((path) => {
      if (typeof path !== "string" || path === "") {
        warmUpFontsForFirstDocument(document.getElementById("content")!);
        return undefined;
      }
      awaitDocument();
      reportShown(path);
      return openDocument(path, { reason: "open" }, readStartupDocument);
    }, ignore)
    .finally(() => reportShown(currentPath ?? ""));
}
