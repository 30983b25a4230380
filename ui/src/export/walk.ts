/**
 * Reading rules shared by the text and Word exporters, so that both agree on what is a block,
 * what is math, how an image is labelled and which links leave the document.
 */

/** Every character the exporters fold or trim; U+200B (zero-width space) is deliberately absent. */
export const WHITE = "\\t\\n\\v\\f\\r \\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000\\uFEFF";

const WHITE_RUN = new RegExp(`[${WHITE}]+`, "g");
const LEADING_WHITE = new RegExp(`^[${WHITE}]+`);
const TRAILING_WHITE = new RegExp(`[${WHITE}]+$`);
const ONLY_WHITE = new RegExp(`^[${WHITE}]*$`);

export const BLOCK_TAGS: ReadonlySet<string> = new Set([
  "P", "H1", "H2", "H3", "H4", "H5", "H6", "UL", "OL", "PRE", "BLOCKQUOTE", "TABLE", "HR",
  "DIV", "SECTION", "DETAILS", "SUMMARY", "ARTICLE", "DL", "DT", "DD", "FIGURE",
]);

export function trimWhite(text: string): string {
  return trimEndWhite(text).replace(LEADING_WHITE, "");
}

export function trimEndWhite(text: string): string {
  return text.replace(TRAILING_WHITE, "");
}

export function isWhiteOnly(text: string): boolean {
  return ONLY_WHITE.test(text);
}

/** One text node's text with each run of white space made a single space. */
export function foldText(text: string): string {
  return text.replace(WHITE_RUN, " ");
}

/** Lengths are UTF-16 code units: an astral character counts two, a combining mark one. */
export function textLength(text: string): number {
  return text.length;
}

/** The largest of the values and a floor; a loop, since huge tables would overflow a spread. */
export function maxOf(values: Iterable<number>, floor: number): number {
  let max = floor;
  for (const value of values) if (value > max) max = value;
  return max;
}

export function isElement(node: Node): node is Element {
  return node.nodeType === Node.ELEMENT_NODE;
}

export function isText(node: Node): node is Text {
  return node.nodeType === Node.TEXT_NODE;
}

const isClassSeparator = (code: number) => code === 32 || code === 9 || code === 10 || code === 12 || code === 13;

/**
 * Whether an element's class attribute lists `name`, as `classList.contains` tells. Reading
 * `classList` would give every element the walk visits a token list of its own, which the page
 * then keeps (and its collector goes through) for as long as the document is shown.
 */
export function classListed(el: Element, name: string): boolean {
  const classes = el.getAttribute("class");
  if (classes === null) return false;
  for (let at = classes.indexOf(name); at >= 0; at = classes.indexOf(name, at + 1)) {
    const end = at + name.length;
    const startsToken = at === 0 || isClassSeparator(classes.charCodeAt(at - 1));
    if (startsToken && (end === classes.length || isClassSeparator(classes.charCodeAt(end)))) return true;
  }
  return false;
}

export function hasClass(node: Node, name: string): boolean {
  return isElement(node) && classListed(node, name);
}

export function isBlockElement(node: Node): boolean {
  return isElement(node) && (BLOCK_TAGS.has(node.tagName) || classListed(node, "katex-display"));
}

export function isFootnoteSection(node: Node): boolean {
  return hasClass(node, "footnotes");
}

/** The TeX a math element was typeset from: its x-tex annotation (trimmed), else all its text. */
export function mathSource(math: Element): string {
  for (const annotation of math.querySelectorAll("annotation")) {
    if (annotation.getAttribute("encoding") === "application/x-tex") {
      return trimWhite(annotation.textContent ?? "");
    }
  }
  return math.textContent ?? "";
}

/** The label of an image or image fallback; chosen first, then trimmed. */
export function imageLabel(image: Element): string {
  const alt = image.getAttribute("alt");
  if (alt) return trimWhite(alt);
  const fallbackAlt = image.querySelector(".img-fallback-alt")?.textContent;
  if (fallbackAlt) return trimWhite(fallbackAlt);
  return "image";
}

export function isExternalLink(href: string): boolean {
  return /^(?:https?|mailto):/i.test(href);
}

/**
 * Child nodes by sibling links: walking them stays linear on every DOM, while indexing live
 * collections is not guaranteed to be.
 */
export function* childNodesOf(node: Node): Generator<ChildNode> {
  for (let child = node.firstChild; child; child = child.nextSibling) yield child;
}

export function* childElementsOf(el: Element): Generator<Element> {
  for (let child = el.firstElementChild; child; child = child.nextElementSibling) yield child;
}

/** Head rows, then body rows (direct or in TBODY) in order, then foot rows. */
export function tableRows(table: Element): Element[] {
  const head: Element[] = [];
  const body: Element[] = [];
  const foot: Element[] = [];
  const groups = new Map([["THEAD", head], ["TBODY", body], ["TFOOT", foot]]);
  for (const section of childElementsOf(table)) {
    if (section.tagName === "TR") body.push(section);
    const group = groups.get(section.tagName);
    if (!group) continue;
    for (const row of childElementsOf(section)) if (row.tagName === "TR") group.push(row);
  }
  return head.concat(body, foot);
}

export function rowCells(row: Element): Element[] {
  return [...childElementsOf(row)].filter((cell) => cell.tagName === "TD" || cell.tagName === "TH");
}

const HTML_INTEGER = /^[\t\n\f\r ]*([+-]?[0-9]+)/;
const LONG_MIN = -(2 ** 31);
const LONG_MAX = 2 ** 31 - 1;

/**
 * A list's `start` as the browser numbers an `<ol>`: leading white space, an optional sign, then
 * the leading digits ("0x10" is 0, "1e2" is 1, "3x" is 3); 1 when no digits lead or the value
 * does not fit a 32-bit integer.
 */
export function listStart(list: Element): number {
  const digits = HTML_INTEGER.exec(list.getAttribute("start") ?? "")?.[1];
  const value = digits === undefined ? NaN : Number(digits);
  return value >= LONG_MIN && value <= LONG_MAX ? value : 1;
}
