import type { DOMPurify as Purifier, Config } from "dompurify";
import { checkElement, type AttributeCheck } from "./untouched";

type FragmentConfig = Config & { RETURN_DOM_FRAGMENT: true };

/**
 * Sanitises HTML into a fragment exactly as `purifier.sanitize(html, settings)` would, but hands
 * the sanitiser only the top-level blocks it would change. The rest (for a rendered document,
 * nearly everything: the sanitiser walks every node in script, about a second per megabyte) is
 * checked element by element against what it keeps, and kept as parsed.
 *
 * The result is the same because the sanitiser decides each node from the node, its attributes
 * and its parent alone, and a block handed to it on its own has the same parent as in the whole
 * document (the body). The HTML is parsed exactly as the sanitiser parses it, so every block is
 * the tree it would have walked.
 *
 * One piece of the sanitiser's state lives from node to node: the markup probe it runs on an
 * element holding only text is a global regular expression, which starts where its last match
 * ended. It is left past zero only when it removed an element; every probe that finds nothing
 * sets it back to zero. Where the whole walk would have probed a kept element between two blocks
 * handed over, a tiny document with one such probe is sanitised to do the same.
 */
export function sanitizeBlocks(
  html: string,
  settings: FragmentConfig,
  purifier: Purifier,
  keepsAttribute: AttributeCheck,
): DocumentFragment | null {
  const purify = (dirty: string | Node, config: FragmentConfig): DocumentFragment | null => {
    const fragment = purifier.sanitize(dirty, config);
    probeMaybeMoved ||= purifier.removed.some((entry) => "element" in entry);
    return fragment;
  };
  const body = parseAsThePurifierDoes(html, settings);
  if (!body || !body.firstElementChild) return purify(html, settings);
  const blockSettings = { ...settings, FORCE_BODY: false };
  const needsSanitiser = blocksWithHiddenNodes(body);
  let probedSinceSanitiser = false;
  let block = body.firstChild;
  while (block) {
    const next = block.nextSibling;
    if (block.nodeType === Node.ELEMENT_NODE) {
      const verdict = needsSanitiser.has(block) ? null : checkBlock(block as Element, keepsAttribute);
      if (verdict) {
        probedSinceSanitiser ||= verdict.textProbed;
      } else {
        if (probedSinceSanitiser) resetProbe(purifier, settings);
        const clean = purify(block, blockSettings);
        if (!clean) return null;
        body.replaceChild(clean, block);
        probedSinceSanitiser = false;
      }
    } else if (block.nodeType !== Node.TEXT_NODE) {
      // comments, processing instructions, CDATA: the sanitiser removes every one of them
      block.remove();
    }
    block = next;
  }
  if (probedSinceSanitiser) resetProbe(purifier, settings);
  const fragment = body.ownerDocument.createDocumentFragment();
  while (body.firstChild) fragment.appendChild(body.firstChild);
  return fragment;
}

/** Whether the sanitiser's markup probe may stand past zero (it removed an element since its last reset). */
let probeMaybeMoved = false;

/** Runs one probe that finds nothing, as a kept element of text would in the whole walk. */
function resetProbe(purifier: Purifier, settings: FragmentConfig): void {
  if (!probeMaybeMoved) return;
  purifier.sanitize("<b>.</b>", settings);
  probeMaybeMoved = false;
}

/**
 * The sanitiser's own parse: a fresh HTML document, its body holding the HTML (after an element
 * that it removes again when FORCE_BODY is set, else with the leading white space restored).
 * Null when the body is not where the sanitiser would look for it.
 */
function parseAsThePurifierDoes(html: string, settings: FragmentConfig): HTMLElement | null {
  if (!html) return null;
  const leadingWhiteSpace = settings.FORCE_BODY ? null : /^[\r\n\t ]+/.exec(html)?.[0];
  const doc = new DOMParser().parseFromString(settings.FORCE_BODY ? "<remove></remove>" + html : html, "text/html");
  const body = doc.getElementsByTagName("body")[0];
  if (!body || body !== doc.body) return null;
  if (leadingWhiteSpace) body.insertBefore(document.createTextNode(leadingWhiteSpace), body.firstChild);
  if (settings.FORCE_BODY) body.firstChild?.remove();
  return body;
}

/**
 * The top-level blocks that hold a node other than elements and text (comments, processing
 * instructions, CDATA): the sanitiser removes those, so such a block is never kept as it is.
 */
function blocksWithHiddenNodes(body: HTMLElement): Set<Node> {
  const blocks = new Set<Node>();
  const iterator = body.ownerDocument.createNodeIterator(
    body,
    NodeFilter.SHOW_COMMENT | NodeFilter.SHOW_PROCESSING_INSTRUCTION | NodeFilter.SHOW_CDATA_SECTION,
  );
  for (let node = iterator.nextNode(); node; node = iterator.nextNode()) {
    let block: Node = node;
    while (block.parentNode && block.parentNode !== body) block = block.parentNode;
    blocks.add(block);
  }
  return blocks;
}

/**
 * Whether the sanitiser would leave a whole block as it is (null when it would not), and
 * whether it would probe any of its elements' text on the way.
 */
function checkBlock(block: Element, keepsAttribute: AttributeCheck): { textProbed: boolean } | null {
  let textProbed = false;
  const check = (element: Element): boolean => {
    const verdict = checkElement(element, keepsAttribute);
    textProbed ||= verdict.textProbed;
    return verdict.untouched;
  };
  for (let element: Element | null = block; element; element = nextElementWithin(element, block)) {
    if (!check(element)) return null;
  }
  return { textProbed };
}

/** The element after `element` in document order, without leaving `root`. */
function nextElementWithin(element: Element, root: Element): Element | null {
  if (element.firstElementChild) return element.firstElementChild;
  for (let at = element; at !== root; at = at.parentElement!) {
    if (at.nextElementSibling) return at.nextElementSibling;
  }
  return null;
}
