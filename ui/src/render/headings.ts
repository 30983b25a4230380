const NOT_SLUG_CHARACTER = /[^\p{L}\p{N}\s-]/gu;
const WHITE_SPACE_RUN = /\s+/gu;

/**
 * Per set of taken ids, the suffix number each base slug has been tried up to. Ids are only
 * ever added to the set, so a suffix found taken stays taken, and the search for the next free
 * one can resume where the last one stopped: 20,000 equal headings cost linear time, not
 * quadratic, and the ids come out exactly as with a search from 1.
 */
const triedSuffixes = new WeakMap<Set<string>, Map<string, number>>();

/**
 * A heading's anchor id: trimmed, lower-cased, stripped of everything but letters, numbers,
 * white space and hyphens, white space runs turned into one hyphen; "section" when nothing is
 * left; "-1", "-2"… appended until it is unused. The chosen id is added to `taken`.
 */
export function slugify(text: string, taken: Set<string>): string {
  const base =
    text.trim().toLowerCase().replace(NOT_SLUG_CHARACTER, "").replace(WHITE_SPACE_RUN, "-") ||
    "section";
  let suffixes = triedSuffixes.get(taken);
  if (!suffixes) triedSuffixes.set(taken, (suffixes = new Map()));
  let id = base;
  let n = suffixes.get(base) ?? 0;
  while (taken.has(id)) id = `${base}-${++n}`;
  suffixes.set(base, n);
  taken.add(id);
  return id;
}

/**
 * Gives every heading without an id one from its text. Ids written in raw HTML are kept and
 * are not reserved, so a later Markdown heading may repeat them. A document rendered in parts
 * passes the same `taken` set for each part, in document order.
 */
export function assignHeadingIds(root: ParentNode, taken = new Set<string>()): void {
  for (const heading of root.querySelectorAll("h1, h2, h3, h4, h5, h6")) {
    if (heading.getAttribute("id")) continue;
    heading.setAttribute("id", slugify(heading.textContent ?? "", taken));
  }
}
