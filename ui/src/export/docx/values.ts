/**
 * The writer's option values that the walk uses, spelled out: importing them from the writer
 * would load all of it on the page's thread, which only the export worker needs. A test checks
 * each against the writer's own.
 */
export const AlignmentType = { LEFT: "left", CENTER: "center", RIGHT: "right" } as const;

export const HeadingLevel = {
  HEADING_1: "Heading1",
  HEADING_2: "Heading2",
  HEADING_3: "Heading3",
  HEADING_4: "Heading4",
  HEADING_5: "Heading5",
  HEADING_6: "Heading6",
} as const;

export const LevelFormat = { DECIMAL: "decimal", BULLET: "bullet" } as const;
export const ShadingType = { CLEAR: "clear" } as const;
export const LineRuleType = { AUTO: "auto" } as const;
export const BorderStyle = { SINGLE: "single" } as const;
export const WidthType = { DXA: "dxa" } as const;
