/** What the page and the export worker say to each other, and how blocks cross between them. */
import type { ListDefinition } from "./context";
import type { Block } from "./model";

/**
 * Blocks cross to the worker as JSON text with their pictures' bytes beside it: for a long
 * document's many small objects that is several times cheaper for the page's thread than the
 * structured clone of the objects themselves.
 */
export interface PackedBlocks {
  json: string;
  pictures: Uint8Array[];
}

const PICTURE_KEY = "$picture";

export function packBlocks(blocks: Block[]): PackedBlocks {
  const pictures: Uint8Array[] = [];
  const json = JSON.stringify(blocks, (_key, value: unknown) => {
    if (!(value instanceof Uint8Array)) return value;
    pictures.push(value);
    return { [PICTURE_KEY]: pictures.length - 1 };
  });
  return { json, pictures };
}

export function unpackBlocks({ json, pictures }: PackedBlocks): Block[] {
  return JSON.parse(json, (_key, value: unknown) => {
    const index = (value as Record<string, unknown> | null)?.[PICTURE_KEY];
    return typeof index === "number" ? pictures[index] : value;
  }) as Block[];
}

export type WorkerRequest =
  | { type: "footnote"; number: number; blocks: PackedBlocks }
  | { type: "body"; blocks: PackedBlocks }
  | { type: "finish"; lists: ListDefinition[] };

export type WorkerReply = { type: "done"; bytes: Uint8Array } | { type: "failed"; message: string };
