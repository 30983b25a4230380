/** The outline of a rendered document: its headings as a tree, each under the last heading of a
 * higher level before it. */

export interface OutlineEntry {
  readonly heading: HTMLElement;
  readonly id: string;
  readonly text: string;
  readonly level: number;
  readonly children: OutlineEntry[];
}

const HEADING_LEVEL: Record<string, number> = { H1: 1, H2: 2, H3: 3, H4: 4, H5: 5, H6: 6 };

/** The heading's text as the reader sees it: without KaTeX's hidden MathML copy of a formula. */
export function headingText(heading: Element): string {
  let text = "";
  const walker = document.createTreeWalker(heading, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (node) =>
      node instanceof Element && node.classList.contains("katex-mathml")
        ? NodeFilter.FILTER_REJECT
        : NodeFilter.FILTER_ACCEPT,
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) text += (node as Text).data;
  }
  return text.replace(/\s+/g, " ").trim();
}

export interface Outline {
  readonly entries: OutlineEntry[];
  /** Headings after the first `limit`, left out of the tree. */
  readonly omitted: number;
}

/** The tree of the first `limit` headings: a document of nothing but headings stays cheap. */
export function buildOutline(root: ParentNode, limit = Infinity): Outline {
  const top: OutlineEntry[] = [];
  const open: OutlineEntry[] = []; // the chain of entries the next heading may nest under
  const headings = root.querySelectorAll<HTMLElement>("h1, h2, h3, h4, h5, h6");
  const listed = Math.min(headings.length, limit);
  for (let i = 0; i < listed; i++) {
    const heading = headings[i];
    const level = HEADING_LEVEL[heading.tagName];
    const entry: OutlineEntry = { heading, id: heading.id, text: headingText(heading), level, children: [] };
    while (open.length && open[open.length - 1].level >= level) open.pop();
    (open.length ? open[open.length - 1].children : top).push(entry);
    open.push(entry);
  }
  return { entries: top, omitted: headings.length - listed };
}
