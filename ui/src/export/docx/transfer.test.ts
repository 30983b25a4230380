import { afterEach, describe, expect, it, vi } from "vitest";
import { content } from "../../../../tests/fixtures/export/load";
import { unpack } from "../../../../tests/fixtures/export/docx";
import { walkBlocks } from "./blocks";
import { packDocument, type DocumentParts } from "./build";
import type { ExportContext } from "./context";
import { collectFootnotes } from "./footnotes";
import { ImageRun, Paragraph } from "./model";
import { BlockBuffer, packBlocks, unpackBlocks, unpackSlice, type WorkerReply, type WorkerRequest } from "./transfer";

const PNG = Uint8Array.from([137, 80, 78, 71, 13, 10, 26, 10, 0, 255, 1, 2]);

/** The walk's parts for a document with every kind of block and run, plus one picture. */
function walkedParts(): DocumentParts {
  const root = content(
    '<h2>H</h2><p>a <em>b</em> <a href="https://x.org">x</a><sup class="footnote-ref"><a href="#fn1">[1]</a></sup></p>' +
      '<ol start="4"><li>one<ul><li><input type="checkbox" checked> two</li></ul></li></ol>' +
      '<table><thead><tr><th style="text-align: right">A</th></tr></thead><tbody><tr><td><code>c</code></td></tr></tbody></table>' +
      '<pre><code><span class="hljs-keyword">let</span>  x\n</code></pre><blockquote><p>q</p></blockquote><hr>' +
      '<section class="footnotes"><ol><li id="fn1"><p>N</p></li></ol></section>',
  );
  const context: ExportContext = { images: new Map(), notes: collectFootnotes(root), lists: [], referenced: new Set(), inNote: true };
  const footnotes: DocumentParts["footnotes"] = [[1, walkBlocks(context.notes.get("fn1")!.item, {}, context, true)]];
  context.inNote = false;
  const body = walkBlocks(root, {}, context);
  body.push(Paragraph({ children: [ImageRun({ type: "png", picture: 0, transformation: { width: 3, height: 4 } })] }));
  return { footnotes, body, lists: context.lists, pictures: [PNG] };
}

/** The writer's generated identifiers (relationships, media names, drawing ids) numbered in order of use. */
function withoutIds(xml: string): string {
  const seen = new Map<string, number>();
  const id = (value: string) => {
    if (!seen.has(value)) seen.set(value, seen.size);
    return `#${seen.get(value)}`;
  };
  return xml
    .replace(/rId[\w-]+/g, id)
    .replace(/media\/[\w-]+/g, id)
    .replace(/(<wp:docPr id=")(\d+)/g, (_m, head: string, value: string) => head + id(`docPr${value}`));
}

describe("blocks crossing to the export worker", () => {
  it("arrive as the same document, pictures' bytes included", async () => {
    const parts = walkedParts();
    const crossed: DocumentParts = {
      footnotes: parts.footnotes.map(([number, blocks]) => [number, unpackBlocks(structuredClone(packBlocks(blocks)))]),
      body: unpackBlocks(structuredClone(packBlocks(parts.body))),
      lists: structuredClone(parts.lists),
      pictures: structuredClone(parts.pictures),
    };
    const [here, there] = await Promise.all([packDocument(parts), packDocument(crossed)].map(async (bytes) => unpack(await bytes)));
    const xml = (doc: Document) => new XMLSerializer().serializeToString(doc);
    for (const part of ["document", "footnotes", "numbering", "styles", "rels"] as const) {
      expect(withoutIds(xml(there[part])), part).toBe(withoutIds(xml(here[part])));
    }
    expect(there.files.filter((f) => f.startsWith("word/media/"))).toHaveLength(1);
  });
});

/** The worker's module, loaded afresh in this page, with what it posts back caught. */
async function exportWorker() {
  vi.resetModules();
  const replies: WorkerReply[] = [];
  vi.spyOn(self, "postMessage").mockImplementation((message: unknown) => void replies.push(message as WorkerReply));
  await import("./worker");
  const send = async (request: WorkerRequest) => (self.onmessage as (event: { data: WorkerRequest }) => Promise<void>)({ data: request });
  return { send, replies };
}

function sliceOf(blocks: Parameters<BlockBuffer["add"]>[0]) {
  const buffer = new BlockBuffer();
  buffer.add(blocks);
  return structuredClone(buffer.take());
}

describe("the export worker", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    self.onmessage = null;
  });

  it("packs the pieces it was sent into the document that packing them at once makes", async () => {
    const parts = walkedParts();
    const { send, replies } = await exportWorker();
    await send({ type: "pictures", pictures: parts.pictures });
    for (const [number, blocks] of parts.footnotes) await send({ type: "footnote", number, blocks: packBlocks(blocks) });
    const middle = Math.floor(parts.body.length / 2);
    await send({ type: "body", slice: sliceOf(parts.body.slice(0, middle)) });
    await send({ type: "body", slice: sliceOf(parts.body.slice(middle)) });
    await send({ type: "finish", lists: parts.lists });

    const reply = replies.at(-1)!;
    expect(reply.type).toBe("done");
    const [there, here] = await Promise.all([unpack(reply.type === "done" ? reply.bytes : new Uint8Array()), packDocument(parts).then(unpack)]);
    const xml = (doc: Document) => new XMLSerializer().serializeToString(doc);
    for (const part of ["document", "footnotes", "numbering"] as const) expect(withoutIds(xml(there[part])), part).toBe(withoutIds(xml(here[part])));
  });

  it("reports a piece it could not read when the bytes are asked for, instead of packing without it", async () => {
    const { send, replies } = await exportWorker();
    await send({ type: "body", slice: new TextEncoder().encode('[{"kind":"Paragraph"') });
    await send({ type: "body", slice: sliceOf([Paragraph({})]) });
    expect(replies).toEqual([]);
    await send({ type: "finish", lists: [] });
    expect(replies).toEqual([{ type: "failed", message: expect.stringMatching(/\S/) }]);
  });
});

describe("a slice's blocks in one transferred buffer", () => {
  const step = (text: string) => [Paragraph({ children: [{ kind: "TextRun", options: { text } }] })];

  it("arrive whole and in order: line feeds, any script, a lone surrogate, past the first buffer's size", () => {
    const texts = ["plain", "line\nfeed", "été, 日本語, 🙂", "half \uD83D pair", "x".repeat(5000), ""];
    const buffer = new BlockBuffer(16);
    for (const text of texts) buffer.add(step(text));
    expect(unpackSlice(structuredClone(buffer.take()))).toEqual(texts.flatMap(step));
  });

  it("starts again empty after each hand-over, in the same memory", () => {
    const buffer = new BlockBuffer(64);
    buffer.add(step("first"));
    const first = structuredClone(buffer.take());
    expect(buffer.isEmpty).toBe(true);
    buffer.add(step("second"));
    const second = buffer.take();
    expect([unpackSlice(first), unpackSlice(second)]).toEqual([step("first"), step("second")]);
    buffer.add(step("third"));
    expect(buffer.take().buffer).toBe(second.buffer);
  });
});

describe("the writer's values spelled out for the page", () => {
  it("are the writer's own", async () => {
    const writer = await import("docx");
    const values = await import("./values");
    for (const [name, table] of Object.entries(values)) {
      expect(writer[name as keyof typeof values], name).toMatchObject(table);
    }
  });
});
