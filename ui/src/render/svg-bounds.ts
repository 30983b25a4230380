import { buildImageFallback } from "./images";
import { isOversizedDataImage } from "./data-image-size";

const XLINK = "http://www.w3.org/1999/xlink";

/**
 * Filter primitives cost work per pixel of their region, times their own parameters (octaves
 * of turbulence, blur and morphology radii, convolution orders): a few hundred bytes of SVG kept
 * the page busy for half a minute. Documents keep their SVG drawings but lose the filters:
 * `filter` elements (with every primitive inside) are removed from inline SVG, so references to
 * them resolve to nothing.
 */
export function removeSvgFilters(root: ParentNode): void {
  for (const filter of root.querySelectorAll("filter")) filter.remove();
}

/**
 * The most elements an SVG image may expand to once every `<use>` is replaced by what it
 * refers to. Nested references multiply: ten levels of ten give ten billion elements from a
 * few hundred bytes. Real drawings stay far below this.
 */
export const MAX_SVG_IMAGE_ELEMENTS = 50_000;

const SVG_DATA_URL = /^data:image\/svg\+xml(;[^,]*)?,/i;

/** The SVG text of a data: URL, or null when it cannot be decoded. */
export function svgDataText(source: string): string | null {
  const header = SVG_DATA_URL.exec(source);
  if (!header) return null;
  const body = source.slice(header[0].length);
  try {
    return /;base64$/i.test(header[1] ?? "")
      ? new TextDecoder().decode(Uint8Array.from(atob(body.replace(/\s+/g, "")), (c) => c.charCodeAt(0)))
      : decodeURIComponent(body);
  } catch {
    return null;
  }
}

/**
 * How many elements the SVG document expands to with its `<use>` references followed, stopping
 * once past `limit`. A reference cycle counts as past the limit.
 */
export function expandedElementCount(svg: Document, limit: number): number {
  const sizes = new Map<Element, number>();
  const visiting = new Set<Element>();
  const sizeOf = (element: Element): number => {
    const known = sizes.get(element);
    if (known !== undefined) return known;
    if (visiting.has(element)) return Infinity;
    visiting.add(element);
    let size = 1;
    for (const child of element.children) {
      size += sizeOf(child);
      if (size > limit) break;
    }
    if (element.localName === "use" && size <= limit) {
      const href = element.getAttribute("href") ?? element.getAttributeNS(XLINK, "href") ?? "";
      const target = href.startsWith("#") ? svg.getElementById(href.slice(1)) : null;
      if (target) size += sizeOf(target);
    }
    visiting.delete(element);
    sizes.set(element, size);
    return size;
  };
  return svg.documentElement ? sizeOf(svg.documentElement) : 0;
}

/** Whether an SVG image is too costly to draw: too many elements once expanded, or filters. */
export function isCostlySvg(text: string): boolean {
  const svg = new DOMParser().parseFromString(text, "image/svg+xml");
  if (svg.querySelector("filter")) return true;
  return expandedElementCount(svg, MAX_SVG_IMAGE_ELEMENTS) > MAX_SVG_IMAGE_ELEMENTS;
}

function isCostlySvgSource(source: string | null): boolean {
  const text = source === null ? null : svgDataText(source);
  return text !== null && isCostlySvg(text);
}

/** A data: image too costly to draw: an SVG bomb, or a picture too large to decode. */
function isCostlyDataImage(source: string | null): boolean {
  return source !== null && (isOversizedDataImage(source) || isCostlySvgSource(source));
}

/** The addresses in a parsed CSS value, as the style object writes them: url("…"). */
function cssUrls(value: string): string[] {
  return [...value.matchAll(/url\("((?:[^"\\]|\\.)*)"\)/g)].map((match) => match[1].replace(/\\(.)/g, "$1"));
}

/**
 * Refuses data: images that are too costly to draw (SVG bombs, pictures too large to decode),
 * before they start loading: an img
 * becomes the "image not found" fallback, an SVG image element loses its address, and a style
 * property that paints one (a background, a mask, a list marker…) is removed. Style values are
 * read back from the parsed style, so CSS escapes and comments hide nothing.
 */
export function refuseCostlyDataImages(root: ParentNode): void {
  for (const image of root.querySelectorAll<HTMLImageElement>("img[src]")) {
    const source = image.getAttribute("src")!;
    if (isCostlyDataImage(source)) image.replaceWith(buildImageFallback(image, source, false));
  }
  for (const image of root.querySelectorAll("svg image")) {
    if (isCostlyDataImage(image.getAttribute("href"))) image.removeAttribute("href");
    if (isCostlyDataImage(image.getAttributeNS(XLINK, "href"))) image.removeAttributeNS(XLINK, "href");
  }
  for (const element of root.querySelectorAll<HTMLElement | SVGElement>("[style]")) {
    const style = element.style;
    const costly = [...Array(style.length).keys()]
      .map((index) => style.item(index))
      .filter((name) => cssUrls(style.getPropertyValue(name)).some(isCostlyDataImage));
    for (const name of costly) style.removeProperty(name);
  }
}
