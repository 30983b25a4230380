/** Word export: the rendered document as the bytes of a .docx package. */
import { Document, Packer, Paragraph, TextRun } from "docx";
import { walkBlocks } from "./blocks";
import type { ExportContext } from "./context";
import { collectFootnotes } from "./footnotes";
import { collectImages } from "./images";
import { CREATOR, documentStyles } from "./styles";

export async function toDocx(root: Element): Promise<Uint8Array> {
  const images = await collectImages(root);
  const notes = collectFootnotes(root);
  const context: ExportContext = { images, notes, lists: [] };

  // Footnotes first: lists inside them take the first numbering definitions.
  const footnotes: Record<number, { children: Paragraph[] }> = {};
  for (const { number, item } of notes.values()) {
    footnotes[number] = { children: walkBlocks(item, {}, context, true) as Paragraph[] };
  }
  const body = walkBlocks(root, {}, context);
  if (body.length === 0) body.push(new Paragraph({ children: [new TextRun("")] }));

  const document = new Document({
    creator: CREATOR,
    styles: documentStyles,
    numbering: { config: context.lists },
    footnotes,
    sections: [{ children: body }],
  });
  return new Uint8Array(await Packer.toArrayBuffer(document));
}
