/**
 * Clicks on links inside the rendered document. The web view never follows a link: "#" links
 * scroll within the page, relative links to Markdown files open in place, everything else
 * (web pages, mail addresses, other files) does nothing.
 */
import { directoryOf, resolvePath } from "./paths";
import { currentPath, markdownExtensions } from "./state";
import { openDocument } from "./viewer";
import { jumpWithinDocument } from "./session";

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

function anchorOf(target: EventTarget | null): HTMLAnchorElement | SVGAElement | null {
  const start = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  return start?.closest<HTMLAnchorElement | SVGAElement>("a[href]") ?? null;
}

function onClick(event: MouseEvent): void {
  const anchor = anchorOf(event.target);
  if (!anchor) return;
  event.preventDefault();
  const href = anchor.getAttribute("href") ?? "";
  const action = linkAction(href, currentPath);
  if (action.kind === "scroll") {
    const target = document.getElementById(action.id);
    // Default alignment (top of the document area), and never animated; back returns here.
    if (target) {
      jumpWithinDocument(() => target.scrollIntoView({ block: "start", inline: "nearest", behavior: "instant" }));
    }
  } else if (action.kind === "open") {
    void openDocument(action.path, { reason: "link", fragment: href.includes("#") });
  }
}

export function attachLinkHandler(content: HTMLElement): void {
  content.addEventListener("click", onClick);
}
