/** Word export: the rendered document as the bytes of a .docx package. */
import { walkBlocks, walkSteps, type BlockOutput } from "./blocks";
import { DocumentSink } from "./channel";
import type { ExportContext } from "./context";
import { collectFootnotes } from "./footnotes";
import { collectImages } from "./images";
import { Paragraph, TextRun } from "./model";

/** The longest the walk keeps the page's thread before it lets the page paint and answer. */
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
 * worker (channel.ts), fed each slice's output as plain data.
 */
export async function toDocx(root: Element): Promise<Uint8Array> {
  const images = await collectImages(root);
  const notes = collectFootnotes(root);
  const context: ExportContext = { images, notes, lists: [], referenced: new Set(), inNote: true };
  const sink = new DocumentSink([...images.values()].map((image) => image.bytes));
  let sliceStart = performance.now();
  const pause = async (handOver: () => void) => {
    if (performance.now() - sliceStart < SLICE_MS) return;
    // Turning a slice's blocks into text for the worker costs about as much as walking them:
    // it runs as a task of its own.
    await nextTask();
    handOver();
    await nextTask();
    sliceStart = performance.now();
  };

  // Footnotes first: lists inside them take the first numbering definitions.
  for (const { number, item } of notes.values()) {
    sink.footnote(number, footnoteBlocks(item, context));
    await pause(() => undefined);
  }
  context.inNote = false;

  const output: BlockOutput[] = [];
  let produced = 0;
  const handOver = () => {
    produced += output.length;
    sink.body(output.splice(0));
  };
  for (const _step of walkSteps(root, {}, context, false, output)) await pause(handOver);
  handOver();
  if (produced === 0) sink.body([Paragraph({ children: [TextRun("")] })]);
  return sink.finish(context.lists);
}
