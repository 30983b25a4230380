import type { IParagraphOptions } from "docx";
import type { WalkState } from "./context";
import { QUOTE_INDENT, quoteBorder } from "./styles";

type StateProps = { -readonly [K in "numbering" | "style" | "indent" | "border"]?: IParagraphOptions[K] };

/**
 * Paragraph properties a walk state asks for: the list number (with ListParagraph), else a
 * plain left indent; a quote adds 360 and a left rule, once however deeply quotes nest.
 */
export function paragraphProps(state: WalkState): StateProps {
  const props: StateProps = {};
  let left: number | undefined;
  if (state.numbering) {
    props.numbering = { reference: state.numbering.reference, level: state.numbering.level };
    props.style = "ListParagraph";
  } else if (state.indent !== undefined) {
    left = state.indent;
  }
  if (state.quote) {
    left = (left ?? 0) + QUOTE_INDENT;
    props.border = quoteBorder;
  }
  if (left !== undefined) props.indent = { left };
  return props;
}
