/**
 * Clicks on links inside the rendered document. The web view never follows a link: "#" links
 * scroll within the page, relative links to Markdown files open in place, everything else
 * (web pages, mail addresses, other files) does nothing. A middle-click counts as a click.
 */
import { directoryOf, resolvePath } from "./paths";
import { renderingSettled, renderingUnderWay } from "./render";
import { currentPath, markdownExtensions } from "./state";
import { openDocument } from "./viewer";
import { jumpWithinDocument } from "./session";
import { reveal } from "./layout-window/slot-window";

export type LinkAction =
  | { kind: "scroll"; id: string }
  | { kind: "open"; path: string }
  | { kind: "none" };

const URL_SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/** What the text after the last "." says about a path (the whole path when it has none). */
function extensionOf(path: string): string {
  return path.slice(path.lastIndexOf(".") + 1).toLowerCase();
}

/** Decides what a link written as `href` does in the document at `documentPath`. */
export function linkAction(href: string, documentPath: string | null): LinkAction {
  if (href.startsWith("#")) {
    try {
      return { kind: "scroll", id: decodeURIComponent(href.slice(1)) };
    } catch {
      return { kind: "none" };
    }
  }
  // "C:/x.md" reads as a scheme too, and so does nothing.
  if (URL_SCHEME.test(href) || documentPath === null) return { kind: "none" };
  const target = resolvePath(directoryOf(documentPath), href);
  const opensInPlace = (markdownExtensions as readonly string[]).includes(extensionOf(target));
  return opensInPlace ? { kind: "open", path: target } : { kind: "none" };
}

const XLINK = "http://www.w3.org/1999/xlink";
const SVG = "http://www.w3.org/2000/svg";
const MATHML = "http://www.w3.org/1998/Math/MathML";
const HTML = "http://www.w3.org/1999/xhtml";

/**
 * The address an element would follow as a link, or null when it is none. Besides `<a>`, the
 * web view follows image-map areas, SVG `<a>` (href, or the older xlink:href) and any MathML
 * element with an href, so all of them are links to the page.
 */
function linkAddress(element: Element): string | null {
  const name = element.localName;
  switch (element.namespaceURI) {
    case HTML:
      return name === "a" || name === "area" ? element.getAttribute("href") : null;
    case SVG:
      return name === "a" ? (element.getAttribute("href") ?? element.getAttributeNS(XLINK, "href")) : null;
    case MATHML:
      return element.getAttribute("href");
    default:
      return null;
  }
}

/** The nearest link at or above the event's target, with the address it names. */
function linkOf(target: EventTarget | null): { address: string } | null {
  let element = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  for (; element; element = element.parentElement) {
    const address = linkAddress(element);
    if (address !== null) return { address };
  }
  return null;
}

function scrollToId(id: string): void {
  const target = document.getElementById(id);
  // Default alignment (top of the document area), and never animated; back returns here.
  if (target) {
    // Laid out inside the jump: the place left behind is noted before anything moves.
    jumpWithinDocument(() => {
      reveal(target);
      target.scrollIntoView({ block: "start", inline: "nearest", behavior: "instant" });
    });
  }
}

function followLink(event: MouseEvent): void {
  const link = linkOf(event.target);
  if (!link) return;
  event.preventDefault();
  const action = linkAction(link.address, currentPath);
  if (action.kind === "scroll") {
    const id = action.id;
    // In a document still arriving, the place may come later: the jump waits for the whole.
    if (renderingUnderWay()) void renderingSettled().then(() => scrollToId(id));
    else scrollToId(id);
  } else if (action.kind === "open") {
    void openDocument(action.path, { reason: "link", fragment: link.address.includes("#") });
  }
}

/** A middle-click is a plain click to the page; other buttons (the context menu's) are left alone. */
function onAuxClick(event: MouseEvent): void {
  if (event.button === 1) followLink(event);
}

export function attachLinkHandler(content: HTMLElement): void {
  content.addEventListener("click", followLink);
  content.addEventListener("auxclick", onAuxClick);
}
