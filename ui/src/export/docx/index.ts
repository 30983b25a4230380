/** Word export: the rendered document as the bytes of a .docx package. */
import { Document, Packer, Paragraph, TextRun } from "docx";
import { walkBlocks } from "./blocks";
import type { ExportContext } from "./context";
import { collectFootnotes } from "./footnotes";
import { collectImages } from "./images";
import { CREATOR, documentStyles } from "./styles";

/**
 * The writer puts the footnote mark into the note's first block and drops that block when it is
 * not a paragraph (an empty note, or one that opens with a table): an empty paragraph goes first.
 */
function footnoteBlocks(item: Element, context: ExportContext): Paragraph[] {
  const blocks = walkBlocks(item, {}, context, true);
  if (!(blocks[0] instanceof Paragraph)) blocks.unshift(new Paragraph({}));
  // Tables are valid in a note; the writer's typing only names paragraphs.
  return blocks as Paragraph[];
}

export async function toDocx(root: Element): Promise<Uint8Array> {
  const images = await collectImages(root);
  const notes = collectFootnotes(root);
  const context: ExportContext = { images, notes, lists: [], referenced: new Set(), inNote: true };

  // Footnotes first: lists inside them take the first numbering definitions.
  const footnotes: Record<number, { children: Paragraph[] }> = {};
  for (const { number, item } of notes.values()) {
    footnotes[number] = { children: footnoteBlocks(item, context) };
  }
  context.inNote = false;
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
