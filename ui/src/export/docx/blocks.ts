/** The block walk of the Word export: paragraphs and tables from blocks, lists and quotes. */
import { AlignmentType, HeadingLevel } from "./values";
import { Paragraph, type Block, type ParagraphChild } from "./model";
import { childElementsOf, classListed, isBlockElement, isFootnoteSection, isText, isWhiteOnly } from "../walk";
import type { ExportContext, WalkState } from "./context";
import { codeParagraph } from "./code";
import { DEEPEST_LEVEL, wordStartValue } from "./numbering";
import { paragraphProps } from "./props";
import { appendRuns, childRuns, mathRun } from "./runs";
import { LIST_INDENT_STEP, ruleBorder } from "./styles";
import { buildTable } from "./tables";

export type BlockOutput = Block;

const HEADINGS: Record<string, (typeof HeadingLevel)[keyof typeof HeadingLevel]> = {
  H1: HeadingLevel.HEADING_1,
  H2: HeadingLevel.HEADING_2,
  H3: HeadingLevel.HEADING_3,
  H4: HeadingLevel.HEADING_4,
  H5: HeadingLevel.HEADING_5,
  H6: HeadingLevel.HEADING_6,
};

/** push(...items) passes every item as an argument, which a list of many thousand items overflows. */
function appendAll<T>(target: T[], items: T[]): void {
  for (const item of items) target.push(item);
}

/** After a list item's first paragraph, the rest of the item stands where its text began. */
function afterNumbered(state: WalkState): WalkState {
  if (!state.numbering) return state;
  return { ...state, numbering: undefined, indent: LIST_INDENT_STEP * (state.numbering.level + 1) };
}

export function walkBlocks(
  container: Element,
  initial: WalkState,
  context: ExportContext,
  footnoteMode = false,
): BlockOutput[] {
  const output: BlockOutput[] = [];
  for (const _step of walkSteps(container, initial, context, footnoteMode, output));
  return output;
}

/**
 * The block walk one child at a time: it appends to `output` and pauses after each child, so
 * that a long document's walk can give the page's thread back between children.
 */
export function* walkSteps(
  container: Element,
  initial: WalkState,
  context: ExportContext,
  footnoteMode: boolean,
  output: BlockOutput[],
): Generator<void> {
  let state = initial;
  let pending: Node[] = [];
  const flush = () => {
    const runs: ParagraphChild[] = [];
    for (const node of pending) appendRuns(node, {}, context, runs);
    pending = [];
    if (runs.length === 0) return;
    output.push(Paragraph({ ...paragraphProps(state), children: runs }));
    state = afterNumbered(state);
  };
  for (let child = container.firstChild; child; child = child.nextSibling) {
    if (isText(child) && isWhiteOnly(child.data) && pending.length === 0) continue;
    if (!isBlockElement(child)) {
      pending.push(child);
      continue;
    }
    if (isFootnoteSection(child) && !footnoteMode) continue;
    flush();
    const produced = blockParagraphs(child as Element, state, context);
    appendAll(output, produced);
    if (produced.length > 0) state = afterNumbered(state);
    yield;
  }
  flush();
}

function hasBlockChild(el: Element): boolean {
  for (let child = el.firstElementChild; child; child = child.nextElementSibling) {
    if (isBlockElement(child)) return true;
  }
  return false;
}

function textBlock(el: Element, state: WalkState, context: ExportContext): BlockOutput[] {
  if (hasBlockChild(el)) return walkBlocks(el, state, context);
  const format = el.tagName === "P" ? {} : { bold: true };
  const runs = childRuns(el, format, context);
  return runs.length > 0 ? [Paragraph({ ...paragraphProps(state), children: runs })] : [];
}

function headingParagraph(el: Element, context: ExportContext): Paragraph {
  return Paragraph({
    heading: HEADINGS[el.tagName],
    keepNext: true,
    children: childRuns(el, {}, context),
  });
}

function hasTaskBox(item: Element): boolean {
  const isBox = (el: Element) => el.tagName === "INPUT" && (el as HTMLInputElement).type === "checkbox";
  return [...childElementsOf(item)].some(
    (child) => isBox(child) || (child.tagName === "P" && [...childElementsOf(child)].some(isBox)),
  );
}

/**
 * One numbering definition per list. Items carry the list's number at their own depth; task
 * items of a bullet list carry no bullet and stand where it would have been.
 */
export function listParagraphs(list: Element, state: WalkState, context: ExportContext): BlockOutput[] {
  const ordered = list.tagName === "OL";
  const level = state.listLevel ?? 0;
  const reference = `list-${context.lists.length + 1}`;
  context.lists.push({ reference, ordered, start: wordStartValue(list) });
  const output: BlockOutput[] = [];
  for (const item of childElementsOf(list)) {
    if (item.tagName !== "LI") continue;
    const itemState: WalkState =
      !ordered && hasTaskBox(item)
        ? { quote: state.quote, listLevel: level + 1, indent: LIST_INDENT_STEP * (level + 1) - 360 }
        : {
            quote: state.quote,
            listLevel: level + 1,
            numbering: { reference, level: Math.min(level, DEEPEST_LEVEL) },
          };
    appendAll(output, walkBlocks(item, itemState, context));
  }
  return output;
}

const CONTAINERS = new Set(["DIV", "SECTION", "ARTICLE", "DETAILS", "DL", "FIGURE"]);

export function blockParagraphs(el: Element, state: WalkState, context: ExportContext): BlockOutput[] {
  if (classListed(el, "katex-display")) {
    return [Paragraph({ ...paragraphProps(state), alignment: AlignmentType.CENTER, children: [mathRun(el)] })];
  }
  const tag = el.tagName;
  if (tag in HEADINGS) return [headingParagraph(el, context)];
  if (tag === "P" || tag === "DT" || tag === "SUMMARY") return textBlock(el, state, context);
  if (tag === "HR") return [Paragraph({ border: ruleBorder })];
  if (tag === "PRE") return [codeParagraph(el, state)];
  if (tag === "BLOCKQUOTE") return walkBlocks(el, { ...state, quote: true }, context);
  if (tag === "UL" || tag === "OL") return listParagraphs(el, state, context);
  if (tag === "TABLE") return buildTable(el, context);
  if (tag === "DD") return walkBlocks(el, { ...state, indent: (state.indent ?? 0) + LIST_INDENT_STEP }, context);
  if (CONTAINERS.has(tag)) return walkBlocks(el, state, context);
  return [];
}
