/** One multi-level numbering definition per list, all nine levels alike. */
import { AlignmentType, LevelFormat, type ILevelsOptions } from "docx";
import type { ListDefinition } from "./context";
import { LIST_HANGING, LIST_INDENT_STEP } from "./styles";

const BULLETS = ["\u2022", "\u25E6", "\u25AA"];
const LEVELS = 9;
/** The deepest level a definition has; lists nested deeper share it rather than fail the save. */
export const DEEPEST_LEVEL = LEVELS - 1;

export function listDefinition(reference: string, ordered: boolean, start: number): ListDefinition {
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
