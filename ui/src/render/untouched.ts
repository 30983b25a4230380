/**
 * Which elements the sanitiser would leave exactly as they are. The answer is only ever "yes"
 * where that is certain: an element of a kind the sanitiser keeps, in a place its namespace
 * rules accept, whose text cannot look like markup, and whose every attribute it keeps with the
 * value unchanged. Anything else (a rarer element, foreign content in odd places, a comment) is
 * "no", and the caller hands that part to the sanitiser itself.
 */

const HTML = "http://www.w3.org/1999/xhtml";
const SVG = "http://www.w3.org/2000/svg";
const MATHML = "http://www.w3.org/1998/Math/MathML";

/** Elements whose text is not escaped when serialised, or that never have children. */
const VOID = new Set(["br", "col", "hr", "img", "input", "wbr"]);

/**
 * The kinds of element kept, by name, with the namespace each must be in and the namespace its
 * parent must be in (the sanitiser removes, for example, an <svg> path outside an <svg>). Only
 * names the sanitiser keeps by default: the page tests prove each one. Markdown and its
 * plug-ins (tables, math, highlighted code) write these; raw HTML often does too.
 */
const HTML_KINDS = [
  "a", "abbr", "b", "bdi", "bdo", "blockquote", "br", "caption", "cite", "code", "col", "colgroup",
  "dd", "del", "details", "dfn", "div", "dl", "dt", "em", "figcaption", "figure", "h1", "h2", "h3",
  "h4", "h5", "h6", "hr", "i", "img", "input", "ins", "kbd", "li", "mark", "ol", "p", "pre", "q", "s",
  "samp", "section", "small", "span", "strong", "sub", "summary", "sup", "table", "tbody", "td",
  "tfoot", "th", "thead", "tr", "u", "ul", "var", "wbr",
];
const SVG_KINDS = ["circle", "ellipse", "g", "line", "path", "polygon", "polyline", "rect"];
const MATHML_KINDS = [
  "annotation", "menclose", "mfrac", "mi", "mn", "mo", "mover", "mpadded", "mphantom", "mroot",
  "mrow", "ms", "mspace", "msqrt", "mstyle", "msub", "msubsup", "msup", "mtable", "mtd", "mtext",
  "mtr", "munder", "munderover", "semantics",
];

interface Kind {
  name: string;
  namespace: string;
  parentNamespace: string;
}

/** By node name as the DOM spells it: upper case for HTML elements, as written for the rest. */
const KINDS = new Map<string, Kind>();
for (const name of HTML_KINDS) KINDS.set(name.toUpperCase(), { name, namespace: HTML, parentNamespace: HTML });
for (const name of SVG_KINDS) KINDS.set(name, { name, namespace: SVG, parentNamespace: SVG });
for (const name of MATHML_KINDS) KINDS.set(name, { name, namespace: MATHML, parentNamespace: MATHML });
KINDS.set("svg", { name: "svg", namespace: SVG, parentNamespace: HTML });
KINDS.set("math", { name: "math", namespace: MATHML, parentNamespace: HTML });

/** Every element name trusted here, with its namespace: what the tests check against the sanitiser. */
export const TRUSTED_KINDS: readonly Kind[] = [...KINDS.values()];

/** Text that the sanitiser takes for markup hidden in an element: "<" before a name, "/" or "!". */
const MARKUP_PROBE = /<[/\w!]/;

/** The sanitiser's own verdict on one attribute value, as its public check gives it. */
export type AttributeCheck = (tag: string, name: string, value: string) => boolean;

export interface ElementVerdict {
  /** The sanitiser would change nothing of the element itself. */
  untouched: boolean;
  /** The sanitiser would look at its text for markup (it holds text and no element). */
  textProbed: boolean;
}

/**
 * Whether the sanitiser would leave this element (not its descendants) exactly as it is. The
 * sanitiser trims attribute values, other than "value", and writes them back; a value with
 * white space at an end therefore counts as changed.
 */
export function checkElement(element: Element, keepsAttribute: AttributeCheck): ElementVerdict {
  const kind = KINDS.get(element.nodeName);
  const parentNamespace = (element.parentNode as Element | null)?.namespaceURI ?? HTML;
  if (!kind || element.namespaceURI !== kind.namespace || parentNamespace !== kind.parentNamespace) {
    return { untouched: false, textProbed: false };
  }
  if (VOID.has(kind.name) && element.hasChildNodes()) return { untouched: false, textProbed: false };
  // The sanitiser removes an element holding text but no element when both its text and its
  // markup look like markup (an escaped "<b" alone is harmless: its markup is "&lt;b").
  const textProbed = element.firstChild !== null && element.firstElementChild === null;
  if (textProbed && MARKUP_PROBE.test(element.textContent ?? "") && MARKUP_PROBE.test(element.innerHTML)) {
    return { untouched: false, textProbed };
  }
  if (element.hasAttributes()) {
    for (const name of element.getAttributeNames()) {
      const value = element.getAttribute(name) ?? "";
      if (name !== "value" && value !== value.trim()) return { untouched: false, textProbed };
      if (!keepsAttribute(kind.name, name, value)) return { untouched: false, textProbed };
    }
  }
  return { untouched: true, textProbed };
}
