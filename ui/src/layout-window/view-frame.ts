/**
 * The view a window of laid-out blocks (or of a long table's rows) measures itself against: the
 * scrolling element, under the document's zoom. Everything here is in the document's own
 * pixels: under the zoom, the rectangles of what is inside it come unzoomed, while the scrolling
 * element's are the screen's.
 */
export class ViewFrame {
  constructor(
    private readonly scroll: HTMLElement,
    private readonly content: HTMLElement,
  ) {}

  private zoom(): number {
    return Number.parseFloat(getComputedStyle(this.content).zoom) || 1;
  }

  /** The view, its top measured from the top of `start` (the window's before-spacer). */
  view(start: Element): { top: number; height: number } {
    const zoom = this.zoom();
    const top = this.scroll.getBoundingClientRect().top / zoom - start.getBoundingClientRect().top;
    return { top, height: this.scroll.clientHeight / zoom };
  }

  /** The view's top on screen. */
  screenTop(): number {
    return this.scroll.getBoundingClientRect().top / this.zoom();
  }

  scrollBy(delta: number): void {
    // Setting the position stops a smooth scroll under way (End, Page Down): only a real shift.
    const pixels = delta * this.zoom();
    if (Math.abs(pixels) >= 1) this.scroll.scrollTop += pixels;
  }
}

/** Each element's height: from its top to the next one's (the last: to `after`'s top). */
export function heightsBetween(elements: readonly Element[], after: Element): number[] {
  const tops = elements.map((element) => element.getBoundingClientRect().top);
  tops.push(after.getBoundingClientRect().top);
  return tops.slice(1).map((top, i) => Math.max(0, top - tops[i]));
}
