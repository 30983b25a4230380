/**
 * The page's side of the export worker: the walk hands its pieces over as it goes, and
 * `finish` waits for the packed bytes. Where no worker starts (or it fails to load), the
 * pieces kept here are packed on the page's own thread instead, with the same result.
 */
import type { DocumentParts } from "./build";
import type { ListDefinition } from "./context";
import type { Block } from "./model";
import { packBlocks, type WorkerReply, type WorkerRequest } from "./transfer";

function startWorker(): Worker | undefined {
  if (typeof Worker === "undefined") return undefined;
  try {
    return new Worker(new URL("./worker.ts", import.meta.url), { type: "module" });
  } catch {
    return undefined;
  }
}

export class DocumentSink {
  private readonly parts: DocumentParts = { footnotes: [], body: [], lists: [] };
  private readonly worker = startWorker();

  footnote(number: number, blocks: Block[]): void {
    this.parts.footnotes.push([number, blocks]);
    if (this.worker) this.send({ type: "footnote", number, blocks: packBlocks(blocks) });
  }

  body(blocks: Block[]): void {
    if (blocks.length === 0) return;
    for (const block of blocks) this.parts.body.push(block);
    if (this.worker) this.send({ type: "body", blocks: packBlocks(blocks) });
  }

  async finish(lists: ListDefinition[]): Promise<Uint8Array> {
    this.parts.lists = lists;
    const worker = this.worker;
    if (!worker) return this.packHere();
    try {
      const reply = await new Promise<WorkerReply | undefined>((resolve) => {
        worker.onmessage = (event: MessageEvent<WorkerReply>) => resolve(event.data);
        // A worker that cannot load answers nothing: the page packs the document itself.
        worker.onerror = () => resolve(undefined);
        worker.postMessage({ type: "finish", lists } satisfies WorkerRequest);
      });
      if (!reply) return await this.packHere();
      if (reply.type === "failed") throw new Error(reply.message);
      return reply.bytes;
    } finally {
      worker.terminate();
    }
  }

  /** The writer is loaded on the page only when it must build the document here. */
  private async packHere(): Promise<Uint8Array> {
    const { packDocument } = await import("./build");
    return packDocument(this.parts);
  }

  private send(request: WorkerRequest): void {
    this.worker?.postMessage(request);
  }
}
