import { afterEach, describe, expect, it, vi } from "vitest";
import { content, fixture } from "../../../../tests/fixtures/export/load";
import { unpack } from "../../../../tests/fixtures/export/docx";
import { toDocx } from ".";
import type { WorkerRequest } from "./transfer";

/** The worked example plus one picture, decoded as the web view would have it. */
function exampleWithPicture(): HTMLElement {
  const root = content(fixture("notes.html") + '<p><img src="data:image/png;base64,iVBORw0KGgo=" alt="Dot"></p>');
  const img = root.querySelector("img")!;
  Object.defineProperty(img, "naturalWidth", { value: 4 });
  Object.defineProperty(img, "naturalHeight", { value: 2 });
  return root;
}

/** A worker that takes every request and then fails to load, as a blocked worker script does. */
class UnloadableWorker {
  static requests: WorkerRequest[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  postMessage(request: WorkerRequest): void {
    UnloadableWorker.requests.push(structuredClone(request));
    if (request.type === "finish") queueMicrotask(() => this.onerror?.(new Event("error")));
  }
  terminate(): void {}
}

/** Every part that a word processor reads, without the writer's generated identifiers. */
async function comparable(bytes: Uint8Array): Promise<string[]> {
  const parts = await unpack(bytes);
  const xml = (doc: Document) => new XMLSerializer().serializeToString(doc).replace(/rId[\w-]+|media\/[\w-]+/g, "id");
  return [xml(parts.document), xml(parts.footnotes), xml(parts.numbering), xml(parts.rels), String(parts.files.length)];
}

afterEach(() => {
  vi.unstubAllGlobals();
  UnloadableWorker.requests = [];
});

describe("the export worker's channel", () => {
  it("sends plain text and the pictures once, and packs the same document on the page when the worker cannot load", async () => {
    const withoutWorker = await toDocx(exampleWithPicture());
    vi.stubGlobal("Worker", UnloadableWorker);
    const afterFailedWorker = await toDocx(exampleWithPicture());

    expect(await comparable(afterFailedWorker)).toEqual(await comparable(withoutWorker));
    const requests = UnloadableWorker.requests;
    expect(requests.map((r) => r.type)).toEqual(["pictures", "footnote", "body", "finish"]);
    const pictures = requests[0].type === "pictures" ? requests[0].pictures : [];
    expect(pictures.map((bytes) => [...bytes])).toEqual([[...atob("iVBORw0KGgo=")].map((c) => c.charCodeAt(0))]);
    // Blocks cross as JSON text (UTF-8 bytes) that names the picture by number; list definitions as plans.
    const body = requests.find((r) => r.type === "body")!;
    expect(new TextDecoder().decode(body.type === "body" ? body.slice : undefined)).toContain('"picture":0');
    const finish = requests.at(-1)!;
    expect(finish.type === "finish" && finish.lists[0]).toEqual({ reference: "list-1", ordered: expect.any(Boolean), start: expect.any(Number) });
  });
});
