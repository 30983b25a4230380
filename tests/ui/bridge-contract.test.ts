// The page's side of the bridge follows the declaration in contract/bridge.json: its module
// is what the declaration generates, page modules reach the host only through it, and each
// typed function sends exactly the request the host parses.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as contract from "../../ui/src/bridge-contract";

const ROOT = join(__dirname, "..", "..");
const declaration = JSON.parse(readFileSync(join(ROOT, "contract/bridge.json"), "utf8")) as {
  commands: Array<{ name: string }>;
  events: Array<{ name: string }>;
};

function pageModules(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return pageModules(path);
    return /\.ts$/.test(entry.name) && !/\.(test|d)\.ts$/.test(entry.name) ? [path] : [];
  });
}

/** The code without its comments, so that prose naming a command or event does not count. */
function codeOf(path: string): string {
  return readFileSync(path, "utf8")
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/(^|[^:])\/\/.*$/gm, "$1");
}

describe("the page's side of the declaration", () => {
  it("is what contract/generate.mjs makes of contract/bridge.json (run `npm run contract` after editing it)", () => {
    const generated = execFileSync(process.execPath, [join(ROOT, "contract/generate.mjs"), "--ts", "-"], {
      encoding: "utf8",
    });
    expect(readFileSync(join(ROOT, "ui/src/bridge-contract.ts"), "utf8")).toBe(generated);
  });

  it("is the only way page modules reach the host", () => {
    const names = [...declaration.commands, ...declaration.events].map(({ name }) => name);
    const offenders: string[] = [];
    for (const path of pageModules(join(ROOT, "ui/src"))) {
      const file = relative(ROOT, path);
      if (file === "ui/src/bridge.ts" || file === "ui/src/bridge-contract.ts") continue;
      const code = codeOf(path);
      if (/\b(invoke|invokeRaw|listen)\b[^;]*from\s+"[./]*bridge"/.test(code)) offenders.push(`${file}: imports the transport`);
      for (const name of names) {
        if (new RegExp(`["'\`]${name}["'\`]`).test(code)) offenders.push(`${file}: names "${name}"`);
      }
    }
    expect(offenders).toEqual([]);
  });
});

describe("typed commands send the request the host parses", () => {
  const requests: Array<{ url: string; type: string | null; headers: Headers; body: string }> = [];

  function stubHost(answer: () => Response = () => Response.json(null)): void {
    requests.length = 0;
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      const headers = new Headers(init.headers);
      const body = init.body instanceof Uint8Array ? new TextDecoder().decode(init.body) : String(init.body);
      requests.push({ url, type: headers.get("content-type"), headers, body });
      return answer();
    });
  }

  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each<[string, () => Promise<unknown>, string, string]>([
    ["a text argument", () => contract.readMarkdown("/d/a b.md"), "read_markdown", '{"path":"/d/a b.md"}'],
    ["no arguments", () => contract.initialFile(), "initial_file", "{}"],
    [
      "arguments in declared order, null kept",
      () => contract.dialogOpen([{ name: "Markdown", extensions: ["md"] }], null),
      "dialog_open",
      '{"filters":[{"name":"Markdown","extensions":["md"]}],"folder":null}',
    ],
    ["an index and a null error", () => contract.exportReport(0, null), "export_report", '{"index":0,"error":null}'],
    ["an optional argument left out", () => contract.traceMark("page-ready"), "trace_mark", '{"name":"page-ready"}'],
    [
      "an optional argument given",
      () => contract.traceMark("document-rendered", [["markdown", 1.5]]),
      "trace_mark",
      '{"name":"document-rendered","stages":[["markdown",1.5]]}',
    ],
  ])("%s", async (_case, call, command, body) => {
    stubHost();
    await call();
    expect(requests).toEqual([
      expect.objectContaining({ url: `orvelle://localhost/__ipc/${command}`, type: "application/json", body }),
    ]);
  });

  it("a raw body travels as bytes with its header", async () => {
    stubHost();
    await contract.writeFile(new Uint8Array([0x68, 0x69]), "%2Fd%2Fa.txt");
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatchObject({ url: "orvelle://localhost/__ipc/write_file", type: "application/octet-stream", body: "hi" });
    expect(requests[0].headers.get("x-path")).toBe("%2Fd%2Fa.txt");
  });

  it("answers arrive typed: bytes as bytes, errors as the host's text", async () => {
    stubHost(() => new Response(new Uint8Array([0, 255]), { headers: { "content-type": "application/octet-stream" } }));
    expect(await contract.readBinary("/d/p.png")).toEqual(new Uint8Array([0, 255]));
    stubHost(() => Response.json("No such file or directory (os error 2)", { status: 400 }));
    await expect(contract.readMarkdown("/missing.md")).rejects.toBe("No such file or directory (os error 2)");
  });
});

describe("typed events", () => {
  it("each declared event reaches its subscription under its declared name", async () => {
    type Subscribe = (handler: (payload: unknown) => void) => Promise<() => void>;
    const exports = contract as unknown as Record<string, Subscribe>;
    for (const { name } of declaration.events) {
      const subscribe = exports["on" + name.replace(/(^|-)(\w)/g, (_, _dash, letter: string) => letter.toUpperCase())];
      const heard: unknown[] = [];
      const unsubscribe = await subscribe((payload) => heard.push(payload));
      window.__orvelleDispatch!(name, { sent: name });
      unsubscribe();
      window.__orvelleDispatch!(name, "after unsubscribing");
      expect(heard, name).toEqual([{ sent: name }]);
    }
  });
});
