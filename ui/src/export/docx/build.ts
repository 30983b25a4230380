/**
 * Builds the writer's document from the walk's plain data and packs it into .docx bytes. Runs
 * in the export worker; the page runs it itself only where no worker can be started.
 */
import * as writer from "docx";
import type { ListPlan } from "./context";
import type { Block, Node } from "./model";
import { listDefinition } from "./numbering";
import { CREATOR, cellLook, documentStyles } from "./styles";

export interface DocumentParts {
  /** Footnote number → the note's blocks, in number order. */
  footnotes: [number, Block[]][];
  body: Block[];
  lists: ListPlan[];
  /** The pictures' bytes, by the number their image runs name. */
  pictures: Uint8Array[];
}

// The writer's typings name exact classes where any built child will do.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Built = any;

/** Builds lists of plain nodes into the writer's objects; pictures are looked up by number. */
function builderOf(pictures: Uint8Array[]) {
  const buildAll = (nodes: readonly Node[] | undefined): Built[] | undefined => nodes?.map(build);
  const build = (node: Node): Built => {
    switch (node.kind) {
      case "TextRun":
        return new writer.TextRun(node.options);
      case "ImageRun": {
        const { picture, ...options } = node.options;
        return new writer.ImageRun({ ...options, data: pictures[picture] });
      }
      case "FootnoteReferenceRun":
        return new writer.FootnoteReferenceRun(node.options);
      case "ExternalHyperlink":
        return new writer.ExternalHyperlink({ ...node.options, children: buildAll(node.options.children) ?? [] });
      case "Paragraph":
        return new writer.Paragraph({ ...node.options, children: buildAll(node.options.children) });
      case "TableCell":
        return new writer.TableCell({ ...cellLook, ...node.options, children: buildAll(node.options.children) ?? [] });
      case "TableRow":
        return new writer.TableRow({ ...node.options, children: buildAll(node.options.children) ?? [] });
      case "Table":
        return new writer.Table({ ...node.options, rows: buildAll(node.options.rows) ?? [] });
    }
  };
  return (nodes: readonly Node[]): Built[] => buildAll(nodes)!;
}

export async function packDocument(parts: DocumentParts): Promise<Uint8Array> {
  // Notes first, as the walk made them: the writer numbers what it builds in this order.
  const buildAll = builderOf(parts.pictures);
  const footnotes: Record<number, { children: Built[] }> = {};
  for (const [number, blocks] of parts.footnotes) footnotes[number] = { children: buildAll(blocks) };
  const body = buildAll(parts.body);
  const document = new writer.Document({
    creator: CREATOR,
    styles: documentStyles,
    numbering: { config: parts.lists.map(listDefinition) },
    footnotes,
    sections: [{ children: body }],
  });
  return new Uint8Array(await writer.Packer.toArrayBuffer(document));
}
