import type { Piece } from "./pieces";

/** What the page sends the parse worker: one document's text. */
export interface ParseRequest {
  text: string;
}

/** What the parse worker answers, in this order: pieces, then "done" or "failed". */
export type ParseReply =
  | { type: "piece"; piece: Piece }
  | { type: "done"; parseMs: number }
  | { type: "failed"; message: string };
