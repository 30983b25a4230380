/**
 * Where the rendered HTML may be cut into pieces that the browser's HTML parser reads exactly as
 * it reads the whole. Markdown's own markup is always complete within a top-level block; only
 * raw HTML written in the document can leave the parser inside an element (an unclosed
 * `<div>`), inside a comment or a script's text, or in another state that carries over. This
 * scanner follows the raw HTML of the document in order and answers whether everything it
 * opened has been closed again in a way the parser certainly agrees with. Anything it does not
 * understand for certain (foreign content, mis-nested tags, a tag cut off by a blank line,
 * elements that change the page's structure) makes it answer "not closed" from then on: the
 * rest of the document is then one piece, which is always right, only slower.
 */

const VOID_ELEMENTS = new Set([
  "area", "base", "basefont", "bgsound", "br", "col", "embed", "hr", "image", "img", "input",
  "keygen", "link", "meta", "param", "source", "track", "wbr",
]);

/** Elements whose text runs to their end tag, whatever it holds. */
const RAW_TEXT_ELEMENTS = new Set([
  "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext",
]);

/**
 * Elements after which the parser's state may differ from that of a fresh body: the
 * document's structure (a frameset replaces the body only while nothing came before it),
 * foreign content with its own rules for "/>" and its ways back into HTML, templates and
 * selects with their insertion modes. Properly nested tables are safe: their end tag resets
 * the parser to the body.
 */
const UNCERTAIN_ELEMENTS = new Set([
  "html", "head", "body", "frameset", "frame", "svg", "math", "template", "select", "option",
  "optgroup",
]);

const TAG_NAME = /[A-Za-z][^\t\n\f\r />]*/y;
const SPACE = /[\t\n\f\r ]/;

export class RawHtmlBalance {
  private readonly open: string[] = [];
  private lost = false;

  /** Whether the parser is back where a fresh parse starts (nothing open, nothing pending). */
  get closed(): boolean {
    return !this.lost && this.open.length === 0;
  }

  /** Follows one run of raw HTML, as it stands in the rendered document. */
  add(html: string): void {
    let at = html.indexOf("<");
    while (!this.lost && at >= 0) {
      const next = this.markupAt(html, at);
      if (next < 0) this.lost = true;
      else at = html.indexOf("<", next);
    }
  }

  /** Reads the markup that starts with "<" at `at`; answers where it ends, or -1 when unsure. */
  private markupAt(html: string, at: number): number {
    const second = html[at + 1];
    if (second === "!" || second === "?") return this.declarationAt(html, at);
    const closing = second === "/";
    TAG_NAME.lastIndex = at + (closing ? 2 : 1);
    const name = TAG_NAME.exec(html)?.[0].toLowerCase();
    if (name === undefined) {
      // "< x" is text; "</ x>" and "</>" are bogus comments.
      if (!closing) return at + 1;
      const end = html.indexOf(">", at);
      return end < 0 ? -1 : end + 1;
    }
    const tag = attributesEnd(html, TAG_NAME.lastIndex);
    if (!tag) return -1;
    if (UNCERTAIN_ELEMENTS.has(name)) return -1;
    if (closing) return this.close(name) ? tag.end : -1;
    if (RAW_TEXT_ELEMENTS.has(name)) return rawTextEnd(html, tag.end, name);
    // "/>" means nothing on an HTML element: "<div/>" opens a div.
    if (!VOID_ELEMENTS.has(name)) this.open.push(name);
    return tag.end;
  }

  /** An end tag: closes the innermost element, or is ignored when nothing of its name is open. */
  private close(name: string): boolean {
    const depth = this.open.lastIndexOf(name);
    if (depth < 0) return true;
    if (depth !== this.open.length - 1) return false;
    this.open.pop();
    return true;
  }

  /** Comments, doctypes and other "<!" and "<?" markup, read as the tokenizer reads them. */
  private declarationAt(html: string, at: number): number {
    if (html.startsWith("<!--", at)) {
      // "<!-->" and "<!--->" are whole (empty) comments.
      if (html.startsWith(">", at + 4)) return at + 5;
      if (html.startsWith("->", at + 4)) return at + 6;
      const end = html.indexOf("-->", at + 4);
      // "--!>" also ends a comment; rather than follow it, give up.
      const bang = html.indexOf("--!>", at + 4);
      if (end < 0 || (bang >= 0 && bang < end)) return -1;
      return end + 3;
    }
    if (html.startsWith("<![", at)) return -1; // CDATA in foreign content, else a bogus comment
    const end = html.indexOf(">", at);
    return end < 0 ? -1 : end + 1;
  }
}

/**
 * Reads a tag's attributes from `from` (just after its name) as the tokenizer does, quotes and
 * all; answers where the tag ends, or null when it does not end in this text.
 */
function attributesEnd(html: string, from: number): { end: number } | null {
  let at = from;
  for (;;) {
    while (at < html.length && (SPACE.test(html[at]) || html[at] === "/")) at++;
    if (at >= html.length) return null;
    if (html[at] === ">") return { end: at + 1 };
    // An attribute's name: its first character may be "=", the rest stops at "=".
    at++;
    while (at < html.length && !SPACE.test(html[at]) && !"/>=".includes(html[at])) at++;
    while (at < html.length && SPACE.test(html[at])) at++;
    if (html[at] !== "=") continue;
    at++;
    while (at < html.length && SPACE.test(html[at])) at++;
    const quote = html[at];
    if (quote === '"' || quote === "'") {
      const end = html.indexOf(quote, at + 1);
      if (end < 0) return null;
      at = end + 1;
    } else {
      while (at < html.length && !SPACE.test(html[at]) && html[at] !== ">") at++;
    }
  }
}

/** Where the text of a raw-text element ends, after its end tag; -1 when not in this text. */
function rawTextEnd(html: string, from: number, name: string): number {
  if (name === "plaintext") return -1;
  const endTag = new RegExp(`</${name}[\\t\\n\\f\\r />]`, "ig");
  endTag.lastIndex = from;
  const found = endTag.exec(html);
  if (!found) return -1;
  const tag = attributesEnd(html, found.index + found[0].length - 1);
  return tag ? tag.end : -1;
}
