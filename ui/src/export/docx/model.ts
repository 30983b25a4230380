/**
 * The Word document as plain data. The walk builds these instead of the writer's own objects,
 * so that what it makes can cross to the worker that builds and packs the document
 * (build.ts), in pieces, while the page stays responsive. Each class keeps the writer's name
 * and options; `kind` names the writer's class to build.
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

type WithChildren<Options, Child> = Omit<Options, "children"> & { children?: Child[] };

export type ParagraphChild = TextRun | ImageRun | ExternalHyperlink | FootnoteReferenceRun;

export class TextRun {
  readonly kind = "TextRun";
  constructor(readonly options: IRunOptions | string) {}
}

export class ImageRun {
  readonly kind = "ImageRun";
  constructor(readonly options: IImageOptions) {}
}

export class FootnoteReferenceRun {
  readonly kind = "FootnoteReferenceRun";
  constructor(readonly options: number) {}
}

export class ExternalHyperlink {
  readonly kind = "ExternalHyperlink";
  constructor(readonly options: WithChildren<IExternalHyperlinkOptions, ParagraphChild>) {}
}

export class Paragraph {
  readonly kind = "Paragraph";
  constructor(readonly options: WithChildren<IParagraphOptions, ParagraphChild>) {}
}

export class TableCell {
  readonly kind = "TableCell";
  constructor(readonly options: WithChildren<ITableCellOptions, Paragraph | Table>) {}
}

export class TableRow {
  readonly kind = "TableRow";
  constructor(readonly options: WithChildren<ITableRowOptions, TableCell>) {}
}

export class Table {
  readonly kind = "Table";
  constructor(readonly options: Omit<ITableOptions, "rows"> & { rows: TableRow[] }) {}
}

export type Block = Paragraph | Table;
export type Node = ParagraphChild | Block | TableRow | TableCell;
