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

/** The JSON writer escapes every line feed inside a value: one between two texts separates them. */
const SEPARATOR = 10;

/**
 * A slice's blocks as UTF-8 JSON in one buffer that the export reuses: cloning the text of a
 * slice for the worker cost the page ~7 ms a megabyte, copying bytes costs next to nothing, and
 * a buffer reused allocates nothing on the page for its collector to count. Each step's blocks
 * are written as soon as the walk made them, so they die young.
 */
export class BlockBuffer {
  private readonly encoder = new TextEncoder();
  private bytes: Uint8Array;
  private length = 0;

  constructor(initialSize = 256 * 1024) {
    this.bytes = new Uint8Array(initialSize);
  }

  get isEmpty(): boolean {
    return this.length === 0;
  }

  add(blocks: Block[]): void {
    const json = packBlocks(blocks);
    // A UTF-16 unit takes at most 3 bytes in UTF-8.
    const needed = this.length + 1 + json.length * 3;
    if (needed > this.bytes.length) {
      const grown = new Uint8Array(Math.max(needed, this.bytes.length * 2));
      grown.set(this.bytes.subarray(0, this.length));
      this.bytes = grown;
    }
    if (this.length > 0) this.bytes[this.length++] = SEPARATOR;
    this.length += this.encoder.encodeInto(json, this.bytes.subarray(this.length)).written;
  }

  /**
   * The blocks written since the last call, and the buffer starts again empty. The bytes are the
   * buffer's own: valid until the next `add`, so they are posted (copied) at once.
   */
  take(): PackedSlice {
    const slice = this.bytes.subarray(0, this.length);
    this.length = 0;
    return slice;
  }
}

export type PackedSlice = Uint8Array;

export function unpackSlice(slice: PackedSlice): Block[] {
  return new TextDecoder().decode(slice).split("\n").flatMap(unpackBlocks);
}

export type WorkerRequest =
  | { type: "pictures"; pictures: Uint8Array[] }
  | { type: "footnote"; number: number; blocks: PackedBlocks }
  | { type: "body"; slice: PackedSlice }
  | { type: "finish"; lists: ListPlan[] };

export type WorkerReply = { type: "done"; bytes: Uint8Array } | { type: "failed"; message: string };
