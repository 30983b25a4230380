import DOMPurify from "dompurify";
import { sanitizeBlocks } from "./sanitize-blocks";
import type { AttributeCheck } from "./untouched";

// DOMPurify's defaults plus two MathML elements, without which KaTeX's TeX annotation (the
// formula's source, which the exporters read) would be stripped. "style" goes with its content,
// "form" goes but keeps its fields. Nothing of the document may enter the top layer, where it
// would be drawn over the viewer's own controls: popovers and the attributes that open
// popovers or dialogs elsewhere go too.
const SANITIZER_SETTINGS = {
  RETURN_DOM_FRAGMENT: true as const,
  ADD_TAGS: ["semantics", "annotation"],
  FORBID_TAGS: ["style", "form"],
  FORBID_ATTR: ["popover", "popovertarget", "popovertargetaction", "command", "commandfor"],
};

// A piece of a document after its start is parsed as the body's content, as it is inside the
// whole document: what would otherwise go into a fresh document's head (a leading <meta>, <link>
// or <style>, and the white space after it) stays in place.
const LATER_PIECE_SETTINGS = { ...SANITIZER_SETTINGS, FORCE_BODY: true };

// A second instance with the same settings answers "would this attribute be kept?" without
// touching the state of the one that sanitises.
let attributeChecker: typeof DOMPurify | undefined;

/**
 * The attribute check for one sanitising. The same class names and values recur thousands of
 * times, so answers are remembered, but only for this document: whether an id or name is kept
 * depends on what the page holds at the time.
 */
function attributeCheckForOneDocument(): AttributeCheck {
  if (!attributeChecker) {
    attributeChecker = DOMPurify(window);
    attributeChecker.setConfig(SANITIZER_SETTINGS);
  }
  const checker = attributeChecker;
  const known = new Map<string, boolean>();
  return (tag, name, value) => {
    const key = `${tag}\u0000${name}\u0000${value}`;
    let kept = known.get(key);
    if (kept === undefined) known.set(key, (kept = checker.isValidAttribute(tag, name, value)));
    return kept;
  };
}

/**
 * Sanitises rendered HTML into a detached fragment (never back into text). `laterPiece` says
 * that the HTML continues a document whose start was sanitised before.
 */
export function sanitizeToFragment(html: string, laterPiece = false): DocumentFragment {
  const settings = laterPiece ? LATER_PIECE_SETTINGS : SANITIZER_SETTINGS;
  const fragment = sanitizeBlocks(html, settings, DOMPurify, attributeCheckForOneDocument());
  // DOMPurify answers null only for input it cannot parse at all (never for HTML text).
  if (!fragment) throw new Error("the rendered document could not be sanitised");
  return copyWithoutWrappers(fragment);
}

/** Where sanitised nodes are copied: a document of its own, without a view, where nothing loads. */
let inertDocument: Document | undefined;

/**
 * A copy of the sanitised fragment, in an inert document. The sanitiser's walk gave every node
 * a script wrapper, and the engine keeps the wrapper of every node shown for as long as the node
 * is: a 20 MB document held ~450 MB of them, and each full collection of the page's heap
 * (90–120 ms) went over them all. The copy's nodes have none until script touches them; its
 * images load only once the finishing step has checked them and the page takes them in.
 */
function copyWithoutWrappers(fragment: DocumentFragment): DocumentFragment {
  inertDocument ??= document.implementation.createHTMLDocument("");
  return inertDocument.importNode(fragment, true);
}
