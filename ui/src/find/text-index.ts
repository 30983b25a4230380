/**
 * The searchable text of a rendered document: its visible text nodes joined in reading order,
 * with a separator at every block boundary so that no match runs from one paragraph, cell or
 * list item into the next. Inline formatting adds no boundary, so "bold**er**" is one word.
 * The index only reads the document; matches become Ranges, never new elements.
 */

/** Never typed into a text field, so no query can match across it. */
const BLOCK_SEPARATOR = "\uffff";

/** Elements whose text the reader never sees: KaTeX's MathML copy of every formula. */
const SKIPPED_TAGS = new Set(["SCRIPT", "STYLE", "TEMPLATE"]);

function isSkipped(element: Element): boolean {
  return element.classList.contains("katex-mathml") || SKIPPED_TAGS.has(element.tagName);
}

const BLOCK_TAGS = new Set([
  "ADDRESS", "ARTICLE", "ASIDE", "BLOCKQUOTE", "BR", "CAPTION", "DD", "DETAILS", "DIV", "DL", "DT",
  "FIGCAPTION", "FIGURE", "FOOTER", "H1", "H2", "H3", "H4", "H5", "H6", "HEADER", "HR", "LI",
  "MAIN", "NAV", "OL", "P", "PRE", "SECTION", "SUMMARY", "TABLE", "TBODY", "TD", "TFOOT", "TH",
  "THEAD", "TR", "UL",
]);

export interface TextIndex {
  /** The joined text, white space turned into plain blanks (same length as the nodes' text). */
  readonly text: string;
  /** `text` in lower case, code unit for code unit, built on first use. */
  lowered(): string;
  /** The text node holding each offset range, in order: node i starts at starts[i]. */
  readonly nodes: readonly Text[];
  readonly starts: readonly number[];
}

export interface Match {
  readonly start: number;
  readonly end: number;
}

/** Lower case that keeps every offset: a character whose lower case is longer stays as it is. */
function lowerInPlace(text: string): string {
  const lowered = text.toLowerCase();
  if (lowered.length === text.length) return lowered;
  let out = "";
  for (const char of text) {
    const lower = char.toLowerCase();
    out += lower.length === char.length ? lower : char;
  }
  return out;
}

export function buildTextIndex(root: Element): TextIndex {
  const parts: string[] = [];
  const nodes: Text[] = [];
  const starts: number[] = [];
  let length = 0;
  const separate = (): void => {
    if (parts.length && parts[parts.length - 1] !== BLOCK_SEPARATOR) {
      parts.push(BLOCK_SEPARATOR);
      length += 1;
    }
  };
  const isBlock = (node: Node): boolean => node.nodeType === Node.ELEMENT_NODE && BLOCK_TAGS.has((node as Element).tagName);
  // A loop rather than recursion: a document may nest thousands of levels deep.
  let node: Node | null = root.firstChild;
  while (node) {
    let descend = false;
    if (node.nodeType === Node.TEXT_NODE) {
      const value = (node as Text).data;
      if (value) {
        nodes.push(node as Text);
        starts.push(length);
        parts.push(value);
        length += value.length;
      }
    } else if (node.nodeType === Node.ELEMENT_NODE && !isSkipped(node as Element)) {
      if (isBlock(node)) separate();
      descend = node.firstChild !== null;
    }
    if (descend) {
      node = node.firstChild;
      continue;
    }
    // Climb until there is a next sibling, closing every block left on the way.
    while (node && node !== root) {
      if (isBlock(node)) separate();
      if (node.nextSibling) {
        node = node.nextSibling;
        break;
      }
      node = node.parentNode;
    }
    if (node === root) break;
  }
  // Soft line breaks and tabs render as blanks; a query typed with a blank should find them.
  const text = parts.join("").replace(/[\t\n\r\f\u00a0]/g, " ");
  let lowered: string | undefined;
  return { text, nodes, starts, lowered: () => (lowered ??= lowerInPlace(text)) };
}

/** A query with an upper-case letter matches case exactly; one without ignores case. */
export function isCaseSensitive(query: string): boolean {
  return query !== query.toLowerCase();
}

/** Every non-overlapping match of the query, in document order. */
export function findMatches(index: TextIndex, query: string): Match[] {
  const needle = query.replace(/[\t\n\r\f\u00a0]/g, " ");
  if (!needle) return [];
  const haystack = isCaseSensitive(needle) ? index.text : index.lowered();
  const matches: Match[] = [];
  for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + needle.length)) {
    matches.push({ start: at, end: at + needle.length });
  }
  return matches;
}

/** The node index holding `offset`: the last node starting at or before it. */
function nodeAt(index: TextIndex, offset: number): number {
  let low = 0;
  let high = index.starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (index.starts[middle] <= offset) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** The DOM range that a match covers, possibly across several text nodes. */
export function rangeOf(index: TextIndex, match: Match): Range {
  const first = nodeAt(index, match.start);
  const last = nodeAt(index, match.end - 1);
  const range = new Range();
  range.setStart(index.nodes[first], match.start - index.starts[first]);
  range.setEnd(index.nodes[last], match.end - index.starts[last]);
  return range;
}
