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

/**
 * Calls a host command with named arguments; rejects with the host's error text. Page modules
 * call the typed functions of bridge-contract.ts instead, which say what each command takes.
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return post(command, {
    headers: { "content-type": "application/json" },
    body: JSON.stringify(args),
  }) as Promise<T>;
}

/** Calls a host command with a raw byte body and headers (`write_file`, through bridge-contract.ts). */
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

/** Subscribes to a host event (through bridge-contract.ts); resolves to the function that unsubscribes. */
export async function listen<T>(name: string, handler: (payload: T) => void): Promise<() => void> {
  const set = subscribers.get(name) ?? new Set<Handler>();
  subscribers.set(name, set);
  const entry = handler as Handler;
  set.add(entry);
  return () => {
    set.delete(entry);
  };
}

// ---- the host's local-file scheme ----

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
