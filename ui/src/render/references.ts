/**
 * Attributes by which an element acts on, or borrows from, another element named by id. A
 * document's `<label for="theme">` would turn a click on document text into a click on the
 * viewer's own Theme button; `form`, `list`, `usemap` and the accessibility references reach
 * across the same way. Values are lists of ids separated by white space; `usemap` is one
 * "#name".
 */
const ID_LIST_ATTRIBUTES = [
  "for", "form", "list", "headers", "aria-activedescendant", "aria-controls", "aria-describedby",
  "aria-details", "aria-errormessage", "aria-flowto", "aria-labelledby", "aria-owns",
];

/**
 * Removes references to elements outside the rendered document: an id is kept only when an
 * element of the fragment has it and no element of the page outside `content` does (the page's
 * element would come first in an id lookup). An attribute left with no id is removed.
 */
export function isolateReferences(fragment: ParentNode, page: Document, content: Element | null): void {
  const ownIds = new Set<string>();
  const ownMapNames = new Set<string>();
  for (const element of fragment.querySelectorAll("[id]")) ownIds.add(element.id);
  for (const map of fragment.querySelectorAll("map[name]")) ownMapNames.add(map.getAttribute("name")!);
  const pageIds = new Set<string>();
  for (const element of page.querySelectorAll("[id]")) {
    if (!content?.contains(element)) pageIds.add(element.id);
  }
  const inside = (id: string) => ownIds.has(id) && !pageIds.has(id);

  const selector = ID_LIST_ATTRIBUTES.map((name) => `[${name}]`).join(",");
  for (const element of fragment.querySelectorAll(selector)) {
    for (const name of ID_LIST_ATTRIBUTES) {
      const value = element.getAttribute(name);
      if (value === null) continue;
      const ids = value.split(/[\t\n\f\r ]+/).filter(Boolean);
      const kept = ids.filter(inside);
      if (!kept.length) element.removeAttribute(name);
      else if (kept.length < ids.length) element.setAttribute(name, kept.join(" "));
    }
  }
  for (const element of fragment.querySelectorAll("[usemap]")) {
    const name = element.getAttribute("usemap")!.replace(/^#/, "");
    if (!ownMapNames.has(name) && !inside(name)) element.removeAttribute("usemap");
  }
}

/** A reference attribute kept aside while its document is still arriving. */
export type HeldReference = [element: Element, name: string, value: string];

/**
 * While a document is rendered in parts, the ids its references name may not have arrived
 * yet, so they cannot be judged. Each reference attribute is emptied in place (keeping its
 * position among the attributes) and its value kept in `held`: meanwhile it names nothing.
 */
export function holdReferences(fragment: ParentNode, held: HeldReference[]): void {
  const names = [...ID_LIST_ATTRIBUTES, "usemap"];
  for (const element of fragment.querySelectorAll(names.map((name) => `[${name}]`).join(","))) {
    for (const name of names) {
      const value = element.getAttribute(name);
      if (value === null) continue;
      held.push([element, name, value]);
      element.setAttribute(name, "");
    }
  }
}

/**
 * Puts the held values back once the whole document is in `content`, then judges them. Every
 * reference attribute of an arriving document was held, so with none held there is nothing to
 * judge, and the walk over the whole document (half a second at 50 MB) is not made.
 */
export function settleReferences(held: HeldReference[], content: HTMLElement): void {
  if (!held.length) return;
  for (const [element, name, value] of held) element.setAttribute(name, value);
  held.length = 0;
  isolateReferences(content, content.ownerDocument, content);
}
