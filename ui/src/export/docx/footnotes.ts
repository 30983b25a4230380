import type { Footnote } from "./context";

/** Every identified item below a footnote list, numbered from 1 in document order. */
export function collectFootnotes(root: Element): Map<string, Footnote> {
  const notes = new Map<string, Footnote>();
  for (const item of root.querySelectorAll(".footnotes li[id]")) {
    notes.set(item.id, { number: notes.size + 1, item });
  }
  return notes;
}
