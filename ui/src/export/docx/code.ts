/** A code block as one shaded paragraph of monospaced lines, coloured by highlight scopes. */
import { Paragraph, TextRun } from "./model";
import { isElement, isText } from "../walk";
import type { WalkState } from "./context";
import { paragraphProps } from "./props";
import { CODE_BLOCK_SIZE, CODE_FONT, codeShading, highlightColour } from "./styles";

interface Piece {
  text: string;
  colour?: string;
}

function collectPieces(el: Element, colour: string | undefined, pieces: Piece[]): Piece[] {
  for (let child = el.firstChild; child; child = child.nextSibling) {
    if (isText(child)) pieces.push({ text: child.data, colour });
    else if (isElement(child)) collectPieces(child, highlightColour(child.getAttribute("class") ?? "") ?? colour, pieces);
  }
  return pieces;
}

/** Leading spaces would collapse in Word; no-break spaces keep the indentation. */
function keepIndent(segment: string): string {
  return segment.replace(/^ +/, (spaces) => "\u00A0".repeat(spaces.length));
}

export function codeRuns(pre: Element): TextRun[] {
  const pieces = collectPieces(pre, undefined, []);
  const last = pieces.at(-1);
  if (last) last.text = last.text.replace(/\n+$/, "");
  const runs: TextRun[] = [];
  for (const { text, colour } of pieces) {
    text.split("\n").forEach((segment, index) => {
      if (index > 0) runs.push(TextRun({ break: 1, font: CODE_FONT }));
      if (segment !== "") {
        runs.push(TextRun({ text: keepIndent(segment), font: CODE_FONT, size: CODE_BLOCK_SIZE, ...(colour && { color: colour }) }));
      }
    });
  }
  return runs;
}

export function codeParagraph(pre: Element, state: WalkState): Paragraph {
  return Paragraph({
    ...paragraphProps(state),
    shading: codeShading,
    spacing: { before: 60, after: 180, line: 252 },
    children: codeRuns(pre),
  });
}
