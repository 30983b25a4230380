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

/** Sanitises rendered HTML into a detached fragment (never back into text). */
export function sanitizeToFragment(html: string): DocumentFragment {
  const fragment = DOMPurify.sanitize(html, SANITIZER_SETTINGS);
  // DOMPurify answers null only for input it cannot parse at all (never for HTML text).
  if (!fragment) throw new Error("the rendered document could not be sanitised");
  return fragment;
}
