import DOMPurify from "dompurify";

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

/**
 * Sanitises rendered HTML into a detached fragment (never back into text). `laterPiece` says
 * that the HTML continues a document whose start was sanitised before.
 */
export function sanitizeToFragment(html: string, laterPiece = false): DocumentFragment {
  const fragment = DOMPurify.sanitize(html, laterPiece ? LATER_PIECE_SETTINGS : SANITIZER_SETTINGS);
  // DOMPurify answers null only for input it cannot parse at all (never for HTML text).
  if (!fragment) throw new Error("the rendered document could not be sanitised");
  return fragment;
}
