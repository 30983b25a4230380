/** What one Word export shares across its walk, and what each level of the walk passes down. */
import type { ILevelsOptions } from "docx";

export type ImageType = "png" | "jpg" | "gif" | "bmp";

export interface CollectedImage {
  bytes: Uint8Array;
  /** Its place in the export's picture list (the collection order). */
  picture: number;
  type: ImageType;
  width: number;
  height: number;
}

export interface Footnote {
  number: number;
  item: Element;
}

/** What makes a list's numbering definition; the worker expands it (numbering.ts). */
export interface ListPlan {
  reference: string;
  ordered: boolean;
  start: number;
}

export interface ListDefinition {
  reference: string;
  levels: ILevelsOptions[];
}

export interface ExportContext {
  images: Map<Element, CollectedImage>;
  notes: Map<string, Footnote>;
  lists: ListPlan[];
  /** Notes whose one real reference has been placed; later references only show the number. */
  referenced: Set<number>;
  /** Set while a note's own content is walked: a note cannot hold a real note reference. */
  inNote: boolean;
}

/** Copied, never shared, when it changes. */
export interface WalkState {
  quote?: boolean;
  listLevel?: number;
  numbering?: { reference: string; level: number };
  indent?: number;
}

export interface RunFormat {
  bold?: boolean;
  italic?: boolean;
  strike?: boolean;
  superscript?: boolean;
  subscript?: boolean;
  mark?: boolean;
  link?: boolean;
  code?: boolean;
}
