/**
 * The Word document as plain data. The walk builds these instead of the writer's own objects,
 * so that what it makes can cross to the worker that builds and packs the document
 * (build.ts), in pieces, while the page stays responsive. Each maker keeps the writer's class
 * name and options; `kind` names the writer's class to build. They are plain objects, not class
 * instances: the engine turns plain objects into JSON several times faster, and that hand-over
 * is the page's largest cost in a long export. For the same reason a table cell leaves out the
 * borders and margins every cell has (`cellLook`, added by the builder).
 */
import type {
  IExternalHyperlinkOptions,
  IImageOptions,
  IParagraphOptions,
  IRunOptions,
  ITableCellOptions,
  ITableOptions,
  ITableRowOptions,
} from "docx";
import type { ImageType } from "./context";

type WithChildren<Options, Child> = Omit<Options, "children"> & { children?: Child[] };

/** One node: the writer's class it stands for, and that class's options. */
interface NodeOf<Kind extends string, Options> {
  kind: Kind;
  options: Options;
}

/** The maker of one kind of node: its options, labelled with the kind. */
const maker =
  <N extends NodeOf<string, unknown>>(kind: N["kind"]) =>
  (options: N["options"]): N =>
    ({ kind, options }) as N;

/**
 * A picture names its bytes by their place in the export's picture list, which crosses to the
 * worker once: the blocks themselves stay plain JSON.
 */
export type PictureOptions = Omit<Extract<IImageOptions, { type: ImageType }>, "data"> & { picture: number };

export type ParagraphChild = TextRun | ImageRun | ExternalHyperlink | FootnoteReferenceRun;

export type TextRun = NodeOf<"TextRun", IRunOptions | string>;
export const TextRun = maker<TextRun>("TextRun");

export type ImageRun = NodeOf<"ImageRun", PictureOptions>;
export const ImageRun = maker<ImageRun>("ImageRun");

export type FootnoteReferenceRun = NodeOf<"FootnoteReferenceRun", number>;
export const FootnoteReferenceRun = maker<FootnoteReferenceRun>("FootnoteReferenceRun");

type HyperlinkOptions = WithChildren<IExternalHyperlinkOptions, ParagraphChild>;
export type ExternalHyperlink = NodeOf<"ExternalHyperlink", HyperlinkOptions>;
export const ExternalHyperlink = maker<ExternalHyperlink>("ExternalHyperlink");

type ParagraphOptions = WithChildren<IParagraphOptions, ParagraphChild>;
export type Paragraph = NodeOf<"Paragraph", ParagraphOptions>;
export const Paragraph = maker<Paragraph>("Paragraph");

type CellOptions = WithChildren<ITableCellOptions, Paragraph | Table>;
export type TableCell = NodeOf<"TableCell", CellOptions>;
export const TableCell = maker<TableCell>("TableCell");

type RowOptions = WithChildren<ITableRowOptions, TableCell>;
export type TableRow = NodeOf<"TableRow", RowOptions>;
export const TableRow = maker<TableRow>("TableRow");

type TableOptions = Omit<ITableOptions, "rows"> & { rows: TableRow[] };
export type Table = NodeOf<"Table", TableOptions>;
export const Table = maker<Table>("Table");

export type Block = Paragraph | Table;
export type Node = ParagraphChild | Block | TableRow | TableCell;
