/**
 * Documents that arrive from outside the page: a drop on the window, the host's "open-file"
 * event, and the path the host kept for start-up (`initial_file`).
 */
import { initialFile, onDragDrop, onOpenFile, type DragDrop } from "./bridge-contract";
import { currentPath } from "./state";
import { openDocument } from "./viewer";
import { reportShown } from "./view-life";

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
 * Opens the start-up document, if the host kept one; an empty answer or a failure changes
 * nothing. Either way the host then hears what the page shows, so it can show the window.
 */
export function openInitialFile(): void {
  initialFile()
    .then((path) => (typeof path === "string" && path !== "" ? openDocument(path) : undefined), ignore)
    .finally(() => reportShown(currentPath ?? ""));
}
