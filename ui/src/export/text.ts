/**
 * Plain-text export: the rendered document as text that reads much like Markdown source.
 * Lines end with a line feed; blocks are separated by one empty line.
 */
import {
  childElementsOf,
  childNodesOf,
  classListed,
  foldText,
  imageLabel,
  isBlockElement,
  isElement,
  isExternalLink,
  isText,
  listStart,
  mathSource,
  maxOf,
  rowCells,
  tableRows,
  textLength,
  trimEndWhite,
  trimWhite,
  WHITE,
} from "./walk";

const BLANK = "\n\n";
const RULE = "-".repeat(40);
const CODE_INDENT = "    ";

export function toText(root: Element): string {
  const text = blockWalk(root, "").replace(/\n{3,}/g, BLANK);
  return trimWhite(text) + "\n";
}

// ---- inline text ----

type InlineRule = [test: (el: Element) => boolean, text: (el: Element) => string];

/** Class tests come before tag tests; the first match decides. */
const INLINE_RULES: InlineRule[] = [
  [(el) => classListed(el, "katex"), (el) => `$${mathSource(el)}$`],
  [(el) => classListed(el, "img-fallback"), imageText],
  [(el) => classListed(el, "footnote-backref"), () => ""],
  [(el) => el.tagName === "BR", () => "\n"],
  [(el) => el.tagName === "IMG", imageText],
  [(el) => el.tagName === "INPUT", checkboxText],
  [(el) => el.tagName === "A", linkText],
];

function inlineText(node: Node): string {
  if (isText(node)) return foldText(node.data);
  if (!isElement(node)) return "";
  const rule = INLINE_RULES.find(([test]) => test(node));
  return rule ? rule[1](node) : childrenText(node);
}

function childrenText(el: Element): string {
  let text = "";
  for (const child of childNodesOf(el)) text += inlineText(child);
  return text;
}

function imageText(el: Element): string {
  return `[Image: ${imageLabel(el)}]`;
}

function checkboxText(el: Element): string {
  const input = el as HTMLInputElement;
  if (input.type !== "checkbox") return "";
  return input.checked ? "[x]" : "[ ]";
}

/** External links keep their address unless the text already says it (bare autolinks). */
function linkText(el: Element): string {
  const text = childrenText(el);
  const href = el.getAttribute("href") ?? "";
  const compared = href.startsWith("mailto:") ? href.slice("mailto:".length) : href;
  if (isExternalLink(href) && trimWhite(text) !== compared) return `${text} (${href})`;
  return text;
}

// ---- blocks ----

function blockWalk(el: Element, prefix: string): string {
  let result = "";
  let pending = "";
  const flush = () => {
    const text = trimWhite(pending);
    pending = "";
    if (text === "") return;
    const lines = text.split("\n").map((line) => prefix + trimWhite(line));
    result += lines.join("\n") + BLANK;
  };
  for (const child of childNodesOf(el)) {
    if (isBlockElement(child)) {
      flush();
      result += blockText(child as Element, prefix);
    } else {
      pending += inlineText(child);
    }
  }
  flush();
  return result;
}

function headingText(el: Element, underline?: string): string {
  const heading = trimWhite(childrenText(el));
  if (!underline) return heading + BLANK;
  return heading + "\n" + underline.repeat(textLength(heading)) + BLANK;
}

function codeText(el: Element, prefix: string): string {
  const lines = (el.textContent ?? "").replace(/\n$/, "").split("\n");
  const indented = lines.map((line) => (trimWhite(line) === "" ? "" : prefix + CODE_INDENT + line));
  return indented.join("\n") + BLANK;
}

function quoteText(el: Element, prefix: string): string {
  return blockWalk(el, prefix + "> ").replaceAll("> \n", ">\n");
}

type BlockRule = [test: (el: Element) => boolean, text: (el: Element, prefix: string) => string];

const BLOCK_RULES: BlockRule[] = [
  [(el) => classListed(el, "katex-display"), (el, p) => p + CODE_INDENT + mathSource(el) + BLANK],
  [(el) => el.tagName === "H1", (el) => headingText(el, "=")],
  [(el) => el.tagName === "H2", (el) => headingText(el, "-")],
  [(el) => /^H[3-6]$/.test(el.tagName), (el) => headingText(el)],
  [(el) => el.tagName === "HR", (_el, p) => p + RULE + BLANK],
  [(el) => el.tagName === "PRE", codeText],
  [(el) => el.tagName === "BLOCKQUOTE", quoteText],
  [(el) => el.tagName === "UL" || el.tagName === "OL", (el, p) => listText(el, p) + "\n"],
  [(el) => el.tagName === "TABLE", tableText],
];

/** P and the container blocks (DIV, SECTION, DL, ...) are walked with the same prefix. */
function blockText(el: Element, prefix: string): string {
  const rule = BLOCK_RULES.find(([test]) => test(el));
  return rule ? rule[1](el, prefix) : blockWalk(el, prefix);
}

// ---- lists ----

/** Runs of blank lines inside an item close up, except before other white space or the end. */
const ITEM_BLANKS = new RegExp(`\\n{2,}(?= |[^${WHITE}])`, "g");

function listText(list: Element, prefix: string): string {
  const ordered = list.tagName === "OL";
  let counter = listStart(list);
  let text = "";
  for (const item of childElementsOf(list)) {
    if (item.tagName !== "LI") continue;
    const marker = ordered ? `${counter++}. ` : "- ";
    const hang = prefix + " ".repeat(marker.length);
    let body = trimEndWhite(blockWalk(item, hang).replace(ITEM_BLANKS, (run) => run.slice(1)));
    if (body.startsWith(hang)) body = body.slice(hang.length);
    text += prefix + marker + body + "\n";
  }
  return text;
}

// ---- tables ----

function tableText(table: Element, prefix: string): string {
  const rows = tableRows(table).map((row) => rowCells(row).map((cell) => trimWhite(childrenText(cell))));
  if (rows.length === 0) return "";
  const columns = maxOf(rows.map((cells) => cells.length), 0);
  const widths = Array.from({ length: columns }, (_, c) => maxOf(rows.map((cells) => textLength(cells[c] ?? "")), 3));
  const line = (cells: string[]) =>
    prefix + trimEndWhite(widths.map((width, c) => pad(cells[c] ?? "", width)).join(" | "));
  const lines = rows.map(line);
  if ([...childElementsOf(table)].some((child) => child.tagName === "THEAD")) {
    lines.splice(1, 0, prefix + widths.map((width) => "-".repeat(width)).join("-|-"));
  }
  return lines.join("\n") + BLANK;
}

function pad(text: string, width: number): string {
  return text + " ".repeat(Math.max(0, width - textLength(text)));
}
