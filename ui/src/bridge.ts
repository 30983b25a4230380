/**
 * The page's only way to the host.
 *
 * Transport: a same-origin POST to `orvelle://localhost/__ipc/<command>`.
 *  - named arguments travel as a JSON object body (Content-Type: application/json);
 *  - raw bodies travel as bytes (Content-Type: application/octet-stream) with extra headers.
 * Answers: status 200 with a JSON value (application/json) or raw bytes
 * (application/octet-stream); any other status carries the error text as a JSON string, which
 * the caller receives unchanged as the rejection value (a plain string, never an Error).
 *
 * Host events arrive through `window.__orvelleDispatch(name, payload)`, which the host calls
 * with `evaluate_javascript`. An event with no subscriber is lost.
 */

const IPC_BASE = "orvelle://localhost/__ipc/";

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

async function decodeAnswer(response: Response): Promise<unknown> {
  const type = response.headers.get("content-type") ?? "";
  if (!response.ok) {
    const text = await response.text();
    let message: unknown = text;
    try {
      message = JSON.parse(text);
    } catch {
      // a bridge error that is not JSON is passed on as its raw text
    }
    throw typeof message === "string" ? message : text;
  }
  if (type.startsWith("application/octet-stream")) {
    return new Uint8Array(await response.arrayBuffer());
  }
  const text = await response.text();
  return text === "" ? null : JSON.parse(text);
}

async function post(command: string, init: RequestInit): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(IPC_BASE + command, { method: "POST", cache: "no-store", ...init });
  } catch (error) {
    throw error instanceof Error ? error.message : String(error);
  }
  return decodeAnswer(response);
}

/** Calls a host command with named arguments; rejects with the host's error text. */
export function invoke<T = unknown>(command: string, args: Record<string, Json> = {}): Promise<T> {
  return post(command, {
    headers: { "content-type": "application/json" },
    body: JSON.stringify(args),
  }) as Promise<T>;
}

/** Calls a host command with a raw byte body and headers (`write_file`). */
export function invokeRaw<T = unknown>(
  command: string,
  body: Uint8Array,
  headers: Record<string, string>,
): Promise<T> {
  return post(command, {
    headers: { "content-type": "application/octet-stream", ...headers },
    body: body as BodyInit,
  }) as Promise<T>;
}

type Handler = (payload: unknown) => void;
const subscribers = new Map<string, Set<Handler>>();

declare global {
  interface Window {
    __orvelleDispatch?: (name: string, payload: unknown) => void;
  }
}

function dispatch(name: string, payload: unknown): void {
  for (const handler of [...(subscribers.get(name) ?? [])]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`handler for "${name}" failed`, error);
    }
  }
}

if (typeof window !== "undefined") window.__orvelleDispatch = dispatch;

/** Subscribes to a host event; resolves to the function that unsubscribes. */
export async function listen<T>(name: string, handler: (payload: T) => void): Promise<() => void> {
  const set = subscribers.get(name) ?? new Set<Handler>();
  subscribers.set(name, set);
  const entry = handler as Handler;
  set.add(entry);
  return () => {
    set.delete(entry);
  };
}

// ---- shell facilities: the page's permission set, nothing more ----

export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** Native open dialog for one file; resolves to the path, or null when cancelled. */
export function openDialog(filters: DialogFilter[]): Promise<string | null> {
  return invoke<string | null>("dialog_open", { filters: filters as unknown as Json });
}

/** Native save dialog; resolves to the chosen path, or null when cancelled. */
export function saveDialog(defaultPath: string, filters: DialogFilter[]): Promise<string | null> {
  return invoke<string | null>("dialog_save", {
    defaultPath,
    filters: filters as unknown as Json,
  });
}

export function setWindowTitle(title: string): Promise<void> {
  return invoke<void>("set_title", { title });
}

export function appVersion(): Promise<string> {
  return invoke<string>("app_version");
}

/** Opens a web address in the default browser; the host refuses anything off the website. */
export function openUrl(url: string): Promise<void> {
  return invoke<void>("open_url", { url });
}

export interface DropReport {
  type: string;
  paths: string[];
}

/** The window's file-drop report, delivered by the host as the event "drag-drop". */
export function onDragDrop(handler: (report: DropReport) => void): Promise<() => void> {
  return listen<DropReport>("drag-drop", handler);
}

/**
 * The address under which the host's local-file scheme serves an absolute path. A `version`
 * makes a fresh address for a file that changed on disk, which the web view has not cached.
 */
export function localFileUrl(path: string, version?: number): string {
  const normalised = path.replace(/\\/g, "/");
  const absolute = normalised.startsWith("/") ? normalised : "/" + normalised;
  const url = "asset://localhost" + absolute.split("/").map(encodeURIComponent).join("/");
  return version === undefined ? url : `${url}?v=${version}`;
}

/** Whether `source` is the local-file address of `path`, in any version. */
export function isLocalFileUrlOf(source: string, path: string): boolean {
  const url = localFileUrl(path);
  return source === url || (source.startsWith(url + "?v=") && /^\d+$/.test(source.slice(url.length + 3)));
}

// ---- the document session ----

/** Watches the document shown and its local images; changes arrive as "file-changed". */
export function watchFile(path: string, images: string[]): Promise<void> {
  return invoke<void>("watch_file", { path, images });
}

/** Adds a document to the desktop's recently used files. */
export function addRecent(path: string): Promise<void> {
  return invoke<void>("add_recent", { path });
}

export interface FileChange {
  path: string;
  /** Whether the document is on disk after the change. */
  exists: boolean;
}

/** The mouse's back (-1) or forward (+1) button, which the host sees and the page cannot tell apart. */
export function onHistoryStep(handler: (step: number) => void): Promise<() => void> {
  return listen<number>("history-step", handler);
}

export function onFileChanged(handler: (change: FileChange) => void): Promise<() => void> {
  return listen<FileChange>("file-changed", handler);
}
