/** Word export: the rendered document as the bytes of a .docx package. */
import { walkBlocks, walkSteps, type BlockOutput } from "./blocks";
import { DocumentSink } from "./channel";
import type { ExportContext } from "./context";
import { collectFootnotes } from "./footnotes";
import { collectImages } from "./images";
import { Paragraph, TextRun } from "./model";

/**
 * The longest the walk, packing included, keeps the page's thread before it lets the page paint
 * and answer.
 */
const SLICE_MS = 16;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The writer puts the footnote mark into the note's first block and drops that block when it is
 * not a paragraph (an empty note, or one that opens with a table): an empty paragraph goes first.
 */
function footnoteBlocks(item: Element, context: ExportContext): BlockOutput[] {
  const blocks = walkBlocks(item, {}, context, true);
  if (blocks[0]?.kind !== "Paragraph") blocks.unshift(Paragraph({}));
  return blocks;
}

/**
 * The walk runs on the page's thread in slices; the writer builds and packs the document in a
 * worker (channel.ts), fed each slice's output as plain data. Each step's blocks are packed as
 * soon as they are made, inside the slice's budget, and each slice crosses to the worker before
 * the page is given back.
 */
export async function toDocx(root: Element): Promise<Uint8Array> {
  const images = await collectImages(root);
  const notes = collectFootnotes(root);
  const pictures = [...images.values()].map((image) => image.bytes);
  const viaWorker = await walkInto(new DocumentSink(pictures), root, images, notes);
  return viaWorker ?? (await walkInto(new DocumentSink(pictures, { useWorker: false }), root, images, notes))!;
}

async function walkInto(
  sink: DocumentSink,
  root: Element,
  images: ExportContext["images"],
  notes: ExportContext["notes"],
): Promise<Uint8Array | undefined> {
  const context: ExportContext = { images, notes, lists: [], referenced: new Set(), inNote: true };
  let sliceStart = 0;
  const sliceSpent = () => performance.now() - sliceStart >= SLICE_MS;
  const nextSlice = async () => {
    sink.handOver();
    await nextTask();
    sliceStart = performance.now();
  };
  // The first slice starts in a task of its own: the task that got here may have loaded the
  // export's code and started the worker.
  await nextSlice();

  // Footnotes first: lists inside them take the first numbering definitions.
  for (const { number, item } of notes.values()) {
    sink.footnote(number, footnoteBlocks(item, context));
    if (sliceSpent()) await nextSlice();
  }
  context.inNote = false;

  const output: BlockOutput[] = [];
  let produced = 0;
  for (const _step of walkSteps(root, {}, context, false, output)) {
    produced += output.length;
    if (output.length > 0) sink.body(output);
    output.length = 0;
    if (sliceSpent()) await nextSlice();
  }
  if (output.length > 0) sink.body(output);
  else if (produced === 0) sink.body([Paragraph({ children: [TextRun("")] })]);
  return sink.finish(context.lists);
}
