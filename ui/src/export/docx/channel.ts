/**
 * The page's side of the export worker: the walk hands its pieces over as it goes, and
 * `finish` waits for the packed bytes. Where no worker starts (or it fails to load), the
 * pieces kept here are packed on the page's own thread instead, with the same result.
 */
import type { ListPlan } from "./context";
import type { Block } from "./model";
import { packBlocks, unpackBlocks, type PackedBlocks, type WorkerReply, type WorkerRequest } from "./transfer";

function startWorker(): Worker | undefined {
  if (typeof Worker === "undefined") return undefined;
  try {
    return new Worker(new URL("./worker.ts", import.meta.url), { type: "module" });
  } catch {
    return undefined;
  }
}

export class DocumentSink {
  private readonly packedNotes: [number, PackedBlocks][] = [];
  private readonly packedBody: PackedBlocks[] = [];
  private readonly worker = startWorker();

  /** `pictures`: the bytes that the walk's image runs name by number. */
  constructor(private readonly pictures: Uint8Array[]) {
    if (pictures.length > 0) this.send({ type: "pictures", pictures });
  }

  // What is kept here for packing on the page is the text, not the blocks: a long document's
  // blocks are millions of objects, which every collection of the page's heap would go through.
  footnote(number: number, blocks: Block[]): void {
    const packed = packBlocks(blocks);
    this.packedNotes.push([number, packed]);
    this.send({ type: "footnote", number, blocks: packed });
  }

  body(blocks: Block[]): void {
    if (blocks.length === 0) return;
    const packed = packBlocks(blocks);
    this.packedBody.push(packed);
    this.send({ type: "body", blocks: packed });
  }

  async finish(lists: ListPlan[]): Promise<Uint8Array> {
    const worker = this.worker;
    if (!worker) return this.packHere(lists);
    try {
      const reply = await new Promise<WorkerReply | undefined>((resolve) => {
        worker.onmessage = (event: MessageEvent<WorkerReply>) => resolve(event.data);
        // A worker that cannot load answers nothing: the page packs the document itself.
        worker.onerror = () => resolve(undefined);
        worker.postMessage({ type: "finish", lists } satisfies WorkerRequest);
      });
      if (!reply) return await this.packHere(lists);
      if (reply.type === "failed") throw new Error(reply.message);
      return reply.bytes;
    } finally {
      worker.terminate();
    }
  }

  /** The writer is loaded on the page only when it must build the document here. */
  private async packHere(lists: ListPlan[]): Promise<Uint8Array> {
    const { packDocument } = await import("./build");
    return packDocument({
      footnotes: this.packedNotes.map(([number, packed]) => [number, unpackBlocks(packed)]),
      body: this.packedBody.flatMap(unpackBlocks),
      lists,
      pictures: this.pictures,
    });
  }

  private send(request: WorkerRequest): void {
    this.worker?.postMessage(request);
  }
}
