// Generated from contract/bridge.json by contract/generate.mjs: edit those, not this file.
// The page calls the host only through these functions and hears its events only through
// these subscriptions.
import { invoke, invokeRaw, listen } from "./bridge";

export interface DialogFilter {
  name: string;
  /** file name extensions without the dot; "*" admits every file */
  extensions: string[];
}

export interface ExportItem {
  input: string;
  output: string;
}

export interface StartupRendering {
  /** the start-up document as read_markdown reads it */
  text: string;
  /** that text's Markdown rendered to HTML, not yet sanitised */
  html: string;
}

export interface ExportJob {
  format: string;
  items: ExportItem[];
}

// ---- commands ----

/** The whole file as text, invalid UTF-8 replaced with U+FFFD. */
export function readMarkdown(path: string): Promise<string> {
  return invoke<string>("read_markdown", { path });
}

/** The whole file, byte for byte. */
export function readBinary(path: string): Promise<Uint8Array> {
  return invoke<Uint8Array>("read_binary", { path });
}

/** Writes the body to the path in the header, replacing the file only once the new content is complete. */
export function writeFile(body: Uint8Array, xPath: string): Promise<null> {
  return invokeRaw<null>("write_file", body, { "x-path": xPath });
}

/** The document the host kept for start-up, handed out once. */
export function initialFile(): Promise<string | null> {
  return invoke<string | null>("initial_file");
}

/** The start-up document, read and rendered by the host while the page loaded, handed out once; null when `path` is not that document or it was not rendered (read it with read_markdown). */
export function startupRendering(path: string): Promise<StartupRendering | null> {
  return invoke<StartupRendering | null>("startup_rendering", { path });
}

/** Hands a PDF print of the page to the host; the outcome follows as "pdf-done". */
export function exportPdf(path: string): Promise<null> {
  return invoke<null>("export_pdf", { path });
}

/** The native open dialog, starting in `folder` when given; the chosen path, or null when cancelled. */
export function dialogOpen(filters: DialogFilter[], folder: string | null): Promise<string | null> {
  return invoke<string | null>("dialog_open", { filters, folder });
}

/** The native save dialog; the chosen path, or null when cancelled. */
export function dialogSave(defaultPath: string, filters: DialogFilter[]): Promise<string | null> {
  return invoke<string | null>("dialog_save", { defaultPath, filters });
}

export function setTitle(title: string): Promise<null> {
  return invoke<null>("set_title", { title });
}

export function appVersion(): Promise<string> {
  return invoke<string>("app_version");
}

/** Opens a web address in the default browser; the host refuses anything off the website. */
export function openUrl(url: string): Promise<null> {
  return invoke<null>("open_url", { url });
}

/** The document the page shows or is opening at start-up, "" for none; the first report shows the window. */
export function documentShown(path: string): Promise<null> {
  return invoke<null>("document_shown", { path });
}

/** The job of a command-line export, or null in the viewer. */
export function exportJob(): Promise<ExportJob | null> {
  return invoke<ExportJob | null>("export_job");
}

/** Item `index` of the export job was written (error null) or failed with the error text. */
export function exportReport(index: number, error: string | null): Promise<null> {
  return invoke<null>("export_report", { index, error });
}

/** Watches the document shown and its local images, in place of the last watch; changes arrive as "file-changed". */
export function watchFile(path: string, images: string[]): Promise<null> {
  return invoke<null>("watch_file", { path, images });
}

/** Adds a document to the desktop's recently used files. */
export function addRecent(path: string): Promise<null> {
  return invoke<null>("add_recent", { path });
}

/** A fresh load of the page, for the end-to-end tests of what survives a run. Only while under automation. */
export function reloadPage(): Promise<null> {
  return invoke<null>("reload_page");
}

/** A start-up milestone, with the stages of the last rendering as [name, ms] pairs. Only while tracing. */
export function traceMark(name: string, stages?: Array<[string, number]>): Promise<null> {
  return invoke<null>("trace_mark", { name, stages });
}

// ---- events ----

/** "open-file": The system asked the program to open a document. */
export function onOpenFile(handler: (payload: string) => void): Promise<() => void> {
  return listen<string>("open-file", handler);
}

export interface PdfDone {
  path: string;
  ok: boolean;
  error: string | null;
}

/** "pdf-done": A PDF export has ended. */
export function onPdfDone(handler: (payload: PdfDone) => void): Promise<() => void> {
  return listen<PdfDone>("pdf-done", handler);
}

export interface DragDrop {
  type: string;
  paths: string[];
}

/** "drag-drop": Files dropped on the window, in the order given. */
export function onDragDrop(handler: (payload: DragDrop) => void): Promise<() => void> {
  return listen<DragDrop>("drag-drop", handler);
}

export interface FileChanged {
  path: string;
  exists: boolean;
}

/** "file-changed": A burst of changes to the watched document or its images; `exists` tells whether the document is on disk now. */
export function onFileChanged(handler: (payload: FileChanged) => void): Promise<() => void> {
  return listen<FileChanged>("file-changed", handler);
}

/** "history-step": The mouse's back (-1) or forward (+1) button. */
export function onHistoryStep(handler: (payload: number) => void): Promise<() => void> {
  return listen<number>("history-step", handler);
}

export const EVENT_NAMES = ["open-file", "pdf-done", "drag-drop", "file-changed", "history-step"] as const;
