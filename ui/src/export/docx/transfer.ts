/** What the page and the export worker say to each other, and how blocks cross between them. */
import type { ListPlan } from "./context";
import type { Block } from "./model";

/**
 * Blocks cross to the worker as JSON text: for a long document's many small objects that is
 * several times cheaper for the page's thread than the structured clone of the objects
 * themselves. Pictures are not in the blocks (they name their bytes by number), so no replacer
 * slows the engine's own JSON writer down.
 */
export type PackedBlocks = string;

export const packBlocks = (blocks: Block[]): PackedBlocks => JSON.stringify(blocks);

export const unpackBlocks = (json: PackedBlocks): Block[] => JSON.parse(json) as Block[];

export type WorkerRequest =
  | { type: "pictures"; pictures: Uint8Array[] }
  | { type: "footnote"; number: number; blocks: PackedBlocks }
  | { type: "body"; blocks: PackedBlocks }
  | { type: "finish"; lists: ListPlan[] };

export type WorkerReply = { type: "done"; bytes: Uint8Array } | { type: "failed"; message: string };
