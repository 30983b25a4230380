/** Inline content as Word runs: text under a run format, math, pictures, notes, boxes, links. */
import { ExternalHyperlink, FootnoteReferenceRun, ImageRun, TextRun, type ParagraphChild } from "./model";
import { classListed, foldText, imageLabel, isElement, isExternalLink, isText, mathSource } from "../walk";
import type { ExportContext, RunFormat } from "./context";
import {
  CHECKBOX_FONT,
  CODE_FONT,
  FOOTNOTE_REFERENCE_STYLE,
  INLINE_CODE_SIZE,
  MATH_FONT,
  PLACEHOLDER_COLOUR,
  codeShading,
} from "./styles";

function textRun(text: string, format: RunFormat): TextRun {
  return TextRun({
    text,
    ...(format.bold && { bold: true }),
    ...(format.italic && { italics: true }),
    ...(format.strike && { strike: true }),
    ...(format.superscript && { superScript: true }),
    ...(format.subscript && { subScript: true }),
    ...(format.mark && { highlight: "yellow" }),
    ...(format.link && { style: "Hyperlink" }),
    ...(format.code && { font: CODE_FONT, size: INLINE_CODE_SIZE, shading: codeShading }),
  });
}

export function mathRun(math: Element): TextRun {
  return TextRun({ text: mathSource(math), font: MATH_FONT, italics: true });
}

function placeholderRun(image: Element): TextRun {
  return TextRun({ text: `[Image: ${imageLabel(image)}]`, italics: true, color: PLACEHOLDER_COLOUR });
}

function pictureOrPlaceholder(image: Element, context: ExportContext): ParagraphChild {
  const picture = context.images.get(image);
  if (!picture) return placeholderRun(image);
  const label = imageLabel(image);
  return ImageRun({
    type: picture.type,
    picture: picture.picture,
    transformation: { width: picture.width, height: picture.height },
    altText: { name: label, description: label, title: label },
  });
}

function checkboxRun(input: HTMLInputElement): TextRun {
  return TextRun({ text: input.checked ? "\u2611 " : "\u2610 ", font: CHECKBOX_FONT });
}

/** The footnote a reference points at, when its link names a collected footnote item. */
function footnoteNumber(ref: Element, context: ExportContext): number | undefined {
  const href = ref.querySelector("a")?.getAttribute("href") ?? "";
  return context.notes.get(href.slice(1))?.number;
}

/**
 * The first reference to a note is the real one. A word processor shows one note per real
 * reference, so every later mark (and any mark inside a note) is the note's number in the
 * reference style instead.
 */
function footnoteReference(number: number, context: ExportContext): ParagraphChild {
  if (context.inNote || context.referenced.has(number)) {
    return TextRun({ text: String(number), style: FOOTNOTE_REFERENCE_STYLE });
  }
  context.referenced.add(number);
  return FootnoteReferenceRun(number);
}

const FORMAT_TAGS: Record<string, keyof RunFormat> = {
  STRONG: "bold",
  B: "bold",
  EM: "italic",
  I: "italic",
  DEL: "strike",
  S: "strike",
  CODE: "code",
  KBD: "code",
  SAMP: "code",
  SUP: "superscript",
  SUB: "subscript",
  MARK: "mark",
};

/** The runs of an element's children, in order. */
export function childRuns(el: Element, format: RunFormat, context: ExportContext): ParagraphChild[] {
  const runs: ParagraphChild[] = [];
  appendChildRuns(el, format, context, runs);
  return runs;
}

// The walk appends into one array per paragraph: an array per node would make the export of a
// long document spend much of its time collecting garbage.
function appendChildRuns(el: Element, format: RunFormat, context: ExportContext, out: ParagraphChild[]): void {
  for (let child = el.firstChild; child; child = child.nextSibling) appendRuns(child, format, context, out);
}

/** Appends the runs of one node. Class tests come before tag tests; the first rule that applies decides. */
export function appendRuns(node: Node, format: RunFormat, context: ExportContext, out: ParagraphChild[]): void {
  if (isText(node)) {
    const text = foldText(node.data);
    if (text !== "") out.push(textRun(text, format));
    return;
  }
  if (!isElement(node)) return;
  if (classListed(node, "katex")) return void out.push(mathRun(node));
  if (classListed(node, "footnote-backref")) return;
  if (classListed(node, "img-fallback")) return void out.push(placeholderRun(node));
  if (classListed(node, "footnote-ref")) {
    const number = footnoteNumber(node, context);
    if (number !== undefined) return void out.push(footnoteReference(number, context));
  }
  const formatKey = FORMAT_TAGS[node.tagName];
  if (formatKey) return appendChildRuns(node, { ...format, [formatKey]: true }, context, out);
  switch (node.tagName) {
    case "BR":
      return void out.push(TextRun({ break: 1 }));
    case "INPUT":
      if ((node as HTMLInputElement).type === "checkbox") out.push(checkboxRun(node as HTMLInputElement));
      return;
    case "IMG":
      return void out.push(pictureOrPlaceholder(node, context));
    case "A": {
      const href = node.getAttribute("href") ?? "";
      if (!isExternalLink(href)) return appendChildRuns(node, format, context, out);
      return void out.push(ExternalHyperlink({ link: href, children: childRuns(node, { ...format, link: true }, context) }));
    }
    default:
      return appendChildRuns(node, format, context, out);
  }
}
