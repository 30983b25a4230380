/** Fixed looks of the Word export: fonts, sizes (half-points), colours and lengths (twips). */
import { BorderStyle, LineRuleType, ShadingType } from "./values";

export const BODY_FONT = "Calibri";
export const BODY_SIZE = 22;
export const CODE_FONT = "Consolas";
export const CODE_FILL = "F3F4F6";
export const INLINE_CODE_SIZE = 20;
export const CODE_BLOCK_SIZE = 19;
export const MATH_FONT = "Cambria Math";
export const CHECKBOX_FONT = "Segoe UI Symbol";
export const PLACEHOLDER_COLOUR = "6E7781";
export const RULE_COLOUR = "D0D7DE";
export const HEADER_FILL = "F6F8FA";
export const MAX_PICTURE_WIDTH = 600;
/** The writer's page: A4 portrait (16838 twips high) with 1440-twip margins; 15 twips a pixel. */
export const MAX_PICTURE_HEIGHT = Math.floor((16838 - 2 * 1440) / 15);
export const FOOTNOTE_REFERENCE_STYLE = "FootnoteReference";
export const TABLE_WIDTH = 9000;
export const LIST_INDENT_STEP = 720;
export const LIST_HANGING = 360;
export const QUOTE_INDENT = 360;
export const CREATOR = "Orvelle";

export const codeShading = { type: ShadingType.CLEAR, color: "auto", fill: CODE_FILL } as const;

export const documentStyles = {
  default: {
    document: {
      run: { font: BODY_FONT, size: BODY_SIZE },
      paragraph: { spacing: { after: 120, line: 276, lineRule: LineRuleType.AUTO } },
    },
  },
};

export const quoteBorder = { left: { style: BorderStyle.SINGLE, size: 18, color: RULE_COLOUR, space: 12 } };
export const ruleBorder = { bottom: { style: BorderStyle.SINGLE, size: 6, color: RULE_COLOUR, space: 1 } };
export const cellBorder = { style: BorderStyle.SINGLE, size: 4, color: RULE_COLOUR } as const;
/**
 * What every table cell has alike. The builder adds it (build.ts), so that it does not cross to
 * the export worker once per cell.
 */
export const cellLook = {
  borders: { top: cellBorder, left: cellBorder, bottom: cellBorder, right: cellBorder },
  margins: { top: 60, left: 100, bottom: 60, right: 100 },
} as const;

/** Highlight scopes, tested in order as substrings of an element's whole class attribute. */
const HIGHLIGHT_COLOURS: [patterns: string[], colour: string][] = [
  [["hljs-keyword", "hljs-selector-tag", "hljs-literal", "hljs-doctag"], "CF222E"],
  [["hljs-string", "hljs-regexp"], "0A3069"],
  [["hljs-comment", "hljs-quote"], "6E7781"],
  [["hljs-number", "hljs-built_in", "hljs-type", "hljs-symbol", "hljs-variable"], "0550AE"],
  [["hljs-title", "hljs-section"], "6639BA"],
  [["hljs-attr", "hljs-attribute", "hljs-meta"], "0550AE"],
  [["hljs-name", "hljs-tag"], "116329"],
];

export function highlightColour(classAttribute: string): string | undefined {
  return HIGHLIGHT_COLOURS.find(([patterns]) => patterns.some((p) => classAttribute.includes(p)))?.[1];
}
