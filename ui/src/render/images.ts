import { localFileUrl } from "../bridge";
import { resolvePath } from "../paths";

const REMOTE_SOURCE = /^https?:/i;
const UNTOUCHED_SOURCE = /^(?:https?|data|asset):/i;

/** The label a failed image shows: its alt text, else its file name, else "Image". */
export function fallbackLabel(alt: string | null, source: string): string {
  const trimmedAlt = (alt ?? "").trim();
  if (trimmedAlt) return trimmedAlt;
  const withoutQuery = source.split(/[?#]/, 1)[0];
  const fileName = withoutQuery.slice(
    Math.max(withoutQuery.lastIndexOf("/"), withoutQuery.lastIndexOf("\\")) + 1,
  );
  return fileName || "Image";
}

/** The span that stands in for an image that could not be loaded. */
export function buildImageFallback(
  image: HTMLImageElement,
  source: string,
  remote: boolean,
): HTMLSpanElement {
  const doc = image.ownerDocument;
  const part = (className: string, text: string): HTMLSpanElement => {
    const span = doc.createElement("span");
    span.className = className;
    span.textContent = text;
    return span;
  };
  const fallback = doc.createElement("span");
  fallback.className = "img-fallback";
  fallback.title = source;
  fallback.append(
    part("img-fallback-alt", fallbackLabel(image.getAttribute("alt"), source)),
    part("img-fallback-note", remote ? "remote image blocked" : "image not found"),
  );
  return fallback;
}

/**
 * Gives every image a one-time fallback and points local images at the host's local-file
 * scheme (in `version`, when given), keeping the resolved path in data-path for the exporters.
 * Remote, data: and asset: sources stay as written.
 */
export function rewriteImages(root: ParentNode, dir: string, version?: number): void {
  for (const image of root.querySelectorAll<HTMLImageElement>("img[src]")) {
    const source = image.getAttribute("src") ?? "";
    const remote = REMOTE_SOURCE.test(source);
    image.addEventListener(
      "error",
      () => image.replaceWith(buildImageFallback(image, source, remote)),
      { once: true },
    );
    if (UNTOUCHED_SOURCE.test(source)) continue;
    const path = resolvePath(dir, source);
    image.setAttribute("data-path", path);
    image.setAttribute("src", localFileUrl(path, version));
  }
}
