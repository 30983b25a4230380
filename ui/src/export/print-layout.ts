/**
 * Preparation for printing. The print rules cannot measure content, so before the host prints
 * the page this step measures what they need on the laid-out document and hands it to them as
 * custom properties that only print rules read; the screen stays as it was. The returned
 * function puts every touched `style` attribute back.
 *
 * - a display formula: its natural width in ems, so that it can be scaled to fit the column;
 * - a table: its natural width in ems at the print padding, so that it can shrink before it
 *   wraps, and which cells hold a word so long that it may break inside itself;
 * - a heading: the height of the unsplittable block that follows it, which the heading reserves
 *   below itself so that it moves to the next page together with that block.
 */

const MEASURING = "print-measuring";
const HEADINGS = "h1, h2, h3, h4, h5, h6";
/** Blocks the print rules never split: a heading before one keeps all of it on its page. */
const UNSPLIT = "pre, blockquote, hr, .katex-display";
/** A following block taller than this splits anyway; reserving it all would only leave gaps. */
const MAX_KEEP_PX = 700;
/** Rounding and border widths that do not scale with the font. */
const WIDTH_SLACK = 1.02;
const WIDTH_SLACK_EM = 0.2;

type Marks = [element: HTMLElement, name: string, value: string][];

function fontPx(el: Element): number {
  return parseFloat(getComputedStyle(el).fontSize) || 16;
}

function widthEm(el: Element): number {
  return (el.getBoundingClientRect().width / fontPx(el)) * WIDTH_SLACK + WIDTH_SLACK_EM;
}

function heightOf(el: Element): number {
  return el.getBoundingClientRect().height;
}

function isPictureParagraph(el: Element): boolean {
  return el.tagName === "P" && el.children.length === 1 && el.firstElementChild!.tagName === "IMG";
}

/** The height a heading keeps free below itself, or undefined for the rules' default. */
function keepBelow(heading: Element): number | undefined {
  const next = heading.nextElementSibling;
  if (!next) return undefined;
  let height: number | undefined;
  if (next.matches(UNSPLIT) || isPictureParagraph(next)) {
    height = heightOf(next);
  } else if (next.tagName === "TABLE") {
    // Rows are never split: the header row and the first body row go with the heading.
    const rows = (next as HTMLTableElement).rows;
    height = [...rows].slice(0, 2).reduce((sum, row) => sum + heightOf(row), 0);
  } else if (next.matches(HEADINGS)) {
    height = heightOf(next) + (keepBelow(next) ?? 0);
  }
  return height === undefined || height > MAX_KEEP_PX ? undefined : Math.ceil(height);
}

/** A word this long may break inside itself in print rather than widen its column past the page. */
const LONG_WORD = /\S{21,}/;

function tableMarks(table: HTMLTableElement, marks: Marks): void {
  if (table.getBoundingClientRect().width === 0) return;
  marks.push([table, "--print-table-em", widthEm(table).toFixed(3)]);
  for (const row of table.rows) {
    for (const cell of row.cells) {
      if (LONG_WORD.test(cell.textContent ?? "")) marks.push([cell, "--print-wrap", "anywhere"]);
    }
  }
}

function measure(root: HTMLElement): Marks {
  const marks: Marks = [];
  // Headings first, in the screen layout: the measuring layout below changes tables.
  for (const heading of root.querySelectorAll<HTMLElement>(HEADINGS)) {
    const keep = keepBelow(heading);
    if (keep === undefined) continue;
    marks.push([heading, "--print-keep", `${keep}px`]);
    marks.push([heading.nextElementSibling as HTMLElement, "--print-pull", `${keep}px`]);
  }
  root.classList.add(MEASURING);
  try {
    for (const math of root.querySelectorAll(".katex-display > .katex")) {
      if (math && math.getBoundingClientRect().width > 0) {
        marks.push([math as HTMLElement, "--print-math-em", widthEm(math).toFixed(3)]);
      }
    }
    for (const table of root.querySelectorAll("table")) tableMarks(table, marks);
  } finally {
    root.classList.remove(MEASURING);
  }
  return marks;
}

/** Marks the document for printing; the returned function removes every mark again. */
export function preparePrint(root: HTMLElement): () => void {
  const declarations = new Map<HTMLElement, string[]>();
  for (const [element, name, value] of measure(root)) {
    const list = declarations.get(element) ?? [];
    list.push(`${name}: ${value}`);
    declarations.set(element, list);
  }
  const originals = new Map<HTMLElement, string | null>();
  for (const [element, list] of declarations) {
    const style = element.getAttribute("style");
    originals.set(element, style);
    element.setAttribute("style", [style, ...list].filter(Boolean).join("; "));
  }
  return () => {
    for (const [element, style] of originals) {
      if (style === null) element.removeAttribute("style");
      else element.setAttribute("style", style);
    }
  };
}
