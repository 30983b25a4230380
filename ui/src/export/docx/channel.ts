/**
 * The page's side of the export worker: the walk hands its blocks over as it goes, and `finish`
 * waits for the packed bytes. The page keeps nothing it has sent. Without a worker the sink
 * keeps the blocks and packs them on the page's own thread, with the same result; a worker that
 * fails to load is known only at the end, when `finish` answers nothing and the caller walks the
 * document again into a sink without one.
 */
import type { DocumentParts } from "./build";
import type { ListPlan } from "./context";
import type { Block } from "./model";
import { BlockBuffer, packBlocks, type WorkerReply, type WorkerRequest } from "./transfer";
import { tryStartWorker } from "../../worker-start";

function startWorker(): Worker | undefined {
  return tryStartWorker(() => new Worker(new URL("./worker.ts", import.meta.url), { type: "module" }));
}

export class DocumentSink {
  private readonly worker: Worker | undefined;
  private readonly slice = new BlockBuffer();
  /** Only without a worker: the document's parts, packed on the page at the end. */
  private readonly parts: DocumentParts | undefined;

  /** `pictures`: the bytes that the walk's image runs name by number. */
  constructor(pictures: Uint8Array[], { useWorker = true } = {}) {
    this.worker = useWorker ? startWorker() : undefined;
    if (!this.worker) this.parts = { footnotes: [], body: [], lists: [], pictures };
    else if (pictures.length > 0) this.send({ type: "pictures", pictures });
  }

  footnote(number: number, blocks: Block[]): void {
    if (this.parts) this.parts.footnotes.push([number, blocks]);
    else this.send({ type: "footnote", number, blocks: packBlocks(blocks) });
  }

  /** The body's next blocks; they cross at the next hand-over. */
  body(blocks: Block[]): void {
    if (!this.parts) return this.slice.add(blocks);
    for (const block of blocks) this.parts.body.push(block);
  }

  /** Sends the blocks given since the last hand-over. */
  handOver(): void {
    if (!this.worker || this.slice.isEmpty) return;
    this.send({ type: "body", slice: this.slice.take() });
  }

  /** The packed document; nothing when the worker could not load. */
  async finish(lists: ListPlan[]): Promise<Uint8Array | undefined> {
    const worker = this.worker;
    if (!worker) {
      // The writer is loaded on the page only when it must build the document here.
      const { packDocument } = await import("./build");
      return packDocument({ ...this.parts!, lists });
    }
    this.handOver();
    try {
      const reply = await new Promise<WorkerReply | undefined>((resolve) => {
        worker.onmessage = (event: MessageEvent<WorkerReply>) => resolve(event.data);
        worker.onerror = () => resolve(undefined);
        this.send({ type: "finish", lists });
      });
      if (reply?.type === "failed") throw new Error(reply.message);
      return reply?.bytes;
    } finally {
      worker.terminate();
    }
  }

  private send(request: WorkerRequest, transfer: Transferable[] = []): void {
    this.worker?.postMessage(request, transfer);
  }
}
