/**
 * The export worker: gathers the walk's plain data as the page sends it, piece by piece, then
 * builds and packs the document away from the page's thread. It builds nothing while the page
 * walks, so that the walk's thread has the machine to itself.
 */
import { packDocument, type DocumentParts } from "./build";
import { unpackBlocks, unpackSlice, type WorkerReply, type WorkerRequest } from "./transfer";
import { failureText } from "../../failure-text";

const parts: DocumentParts = { footnotes: [], body: [], lists: [], pictures: [] };
/** The first piece that could not be read; the page hears of it when it asks for the bytes. */
let failure: unknown;

function reply(message: WorkerReply, transfer: Transferable[] = []): void {
  (self as unknown as Worker).postMessage(message, transfer);
}

async function handle(request: WorkerRequest): Promise<void> {
  if (request.type === "pictures") parts.pictures = request.pictures;
  else if (request.type === "footnote") parts.footnotes.push([request.number, unpackBlocks(request.blocks)]);
  else if (request.type === "body") for (const block of unpackSlice(request.slice)) parts.body.push(block);
  else {
    if (failure !== undefined) throw failure;
    parts.lists = request.lists;
    const bytes = await packDocument(parts);
    reply({ type: "done", bytes }, [bytes.buffer]);
  }
}

self.onmessage = async (event: MessageEvent<WorkerRequest>) => {
  const request = event.data;
  try {
    if (failure === undefined || request.type === "finish") await handle(request);
  } catch (error) {
    failure ??= error;
    if (request.type === "finish") reply({ type: "failed", message: failureText(failure) });
  }
};
