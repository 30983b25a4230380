/** One multi-level numbering definition per list, all nine levels alike. */
import type { ILevelsOptions } from "docx";
import { AlignmentType, LevelFormat } from "./values";
import { listStart } from "../walk";
import type { ListDefinition, ListPlan } from "./context";
import { LIST_HANGING, LIST_INDENT_STEP } from "./styles";

const BULLETS = ["\u2022", "\u25E6", "\u25AA"];
const LEVELS = 9;
/** The deepest level a definition has; lists nested deeper share it rather than fail the save. */
export const DEEPEST_LEVEL = LEVELS - 1;

/**
 * Word keeps a level's start within 0..32767 (the format's start value is non-negative): a list
 * that counts from below zero in the browser starts at 0 in the document instead of making a
 * file Word refuses.
 */
const WORD_START_MAX = 32767;

export function wordStartValue(list: Element): number {
  return Math.min(WORD_START_MAX, Math.max(0, listStart(list)));
}

export function listDefinition({ reference, ordered, start }: ListPlan): ListDefinition {
  const levels: ILevelsOptions[] = Array.from({ length: LEVELS }, (_, level) => ({
    level,
    format: ordered ? LevelFormat.DECIMAL : LevelFormat.BULLET,
    text: ordered ? `%${level + 1}.` : BULLETS[level % BULLETS.length],
    start,
    alignment: AlignmentType.LEFT,
    style: { paragraph: { indent: { left: LIST_INDENT_STEP * (level + 1), hanging: LIST_HANGING } } },
  }));
  return { reference, levels };
}
