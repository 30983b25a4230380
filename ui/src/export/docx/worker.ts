/**
 * The export worker: gathers the walk's plain data as the page sends it, piece by piece, then
 * builds and packs the document away from the page's thread.
 */
import { packDocument, type DocumentParts } from "./build";
import { unpackBlocks, unpackSlice, type WorkerReply, type WorkerRequest } from "./transfer";
import { failureText } from "../../failure-text";

const parts: DocumentParts = { footnotes: [], body: [], lists: [], pictures: [] };

function reply(message: WorkerReply, transfer: Transferable[] = []): void {
  (self as unknown as Worker).postMessage(message, transfer);
}

self.onmessage = async (event: MessageEvent<WorkerRequest>) => {
  const request = event.data;
  if (request.type === "pictures") parts.pictures = request.pictures;
  else if (request.type === "footnote") parts.footnotes.push([request.number, unpackBlocks(request.blocks)]);
  else if (request.type === "body") for (const block of unpackSlice(request.slice)) parts.body.push(block);
  else {
    parts.lists = request.lists;
    try {
      const bytes = await packDocument(parts);
      reply({ type: "done", bytes }, [bytes.buffer]);
    } catch (failure) {
      reply({ type: "failed", message: failureText(failure) });
    }
  }
};
