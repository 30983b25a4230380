import type { MarkdownIt, StateCore, Token } from "markdown-it";

/**
 * What a link with a scheme or an e-mail address needs: a scheme ("http:", "ftp:", "mailto:")
 * or "//", or an "@".
 */
const SCHEME_OR_MAIL = /[:@]|\/\//;

/**
 * The end of a bare domain ("example.com", "пример.рф", "xn--e1afmkfd.xn--p1ai"): a dot, then
 * a top-level domain the linkifier knows (two letters, one of its longer names, "рф", or
 * punycode), ending where the letters end. Letters here are wider than the linkifier's list.
 */
const TOP_LEVEL_DOMAIN = /\.(?:xn--|[a-z]{2,6}(?![a-z0-9])|рф(?![a-z0-9]))/gi;

/** Characters a host name may hold that can also end it: ASCII letters, digits, "-" and ".". */
function isHostCharacter(code: number): boolean {
  return (
    (code >= 0x61 && code <= 0x7a) || (code >= 0x41 && code <= 0x5a) || (code >= 0x30 && code <= 0x39) || code === 0x2d || code === 0x2e
  );
}

/** A bare domain never follows these directly: "notes/a.md", "x_y.com", "a@b.com", "ftp:a.com". */
const NEVER_BEFORE_DOMAIN = new Set([0x2f, 0x3a, 0x5f, 0x40]);

/**
 * Whether the text may hold a bare domain: some dot ends a top-level domain, and the run of
 * host characters that leads to it starts the text or follows a character a domain may follow.
 * False means the linkifier's fuzzy-domain search finds nothing in it. Linear: each run of host
 * characters is walked once, however many dots it holds.
 */
export function mayHoldBareDomain(text: string): boolean {
  TOP_LEVEL_DOMAIN.lastIndex = 0;
  let walkedTo = -1; // the last dot found: everything from there back to `before` is host characters
  let before = -1; // the character before that run (-1: the start of the text)
  for (let found; (found = TOP_LEVEL_DOMAIN.exec(text)); ) {
    let at = found.index - 1;
    while (at > walkedTo && isHostCharacter(text.charCodeAt(at))) at--;
    if (at > walkedTo) before = text.charCodeAt(at);
    walkedTo = found.index;
    if (!NEVER_BEFORE_DOMAIN.has(before)) return true;
  }
  return false;
}

/** Whether a text may hold a link; false means it certainly holds none. */
export function mayHoldLink(text: string): boolean {
  return SCHEME_OR_MAIL.test(text) || mayHoldBareDomain(text);
}

type Linkifier = MarkdownIt["linkify"];
type CoreRule = (state: StateCore) => boolean | void;

/**
 * Puts cheap tests in front of the linkifier's own test, which the Markdown parser asks for
 * every paragraph and every text run before it looks for links. Its fuzzy-domain search is
 * most of its cost (about a second per megabyte in the web view's JavaScript engine), so it
 * runs only for texts that may hold a bare domain; a text that may hold only a scheme or an
 * e-mail address goes to a linkifier with the same settings but no fuzzy domains. Both answer
 * exactly as the page's linkifier does, so the rendered HTML stays the same. A schema added to
 * the page's linkifier must hold ":" or "//", and be added to the second one too.
 */
export function withLinkPretest(md: MarkdownIt): MarkdownIt {
  const linkify = md.linkify;
  const fullTest = linkify.test.bind(linkify);
  // markdown-it's own linkifier is built with the defaults, which look for no bare domains.
  const schemesAndMail = new (linkify.constructor as new () => Linkifier)();
  linkify.test = (text: string) => {
    if (mayHoldBareDomain(text)) return fullTest(text);
    return SCHEME_OR_MAIL.test(text) && schemesAndMail.test(text);
  };
  skipParagraphsWithoutLinks(md);
  return md;
}

/**
 * The parser's link rule asks about a whole paragraph first, and only then about each of its
 * text runs, where it makes links. The paragraph's own link destinations ("[a](https://…)")
 * make the first answer yes, and checking that address is the dearest part of the test. A
 * paragraph none of whose text runs may hold a link gains nothing from the rule, so it is left
 * out of what the rule sees.
 */
function skipParagraphsWithoutLinks(md: MarkdownIt): void {
  // Looked up by its rule name: function names do not survive minification.
  const rules = (md.core.ruler as unknown as { __rules__: { name: string; fn: CoreRule }[] }).__rules__;
  const rule = rules.find((entry) => entry.name === "linkify")?.fn;
  if (!rule) throw new Error("the Markdown parser's link rule is missing");
  const mayMakeLinks = (token: Token) =>
    token.type === "inline" && !!token.children?.some((child) => child.type === "text" && mayHoldLink(child.content));
  md.core.ruler.at("linkify", (state: StateCore) => {
    const all = state.tokens;
    const some = all.filter(mayMakeLinks);
    if (!some.length) return;
    state.tokens = some;
    try {
      return rule(state);
    } finally {
      state.tokens = all;
    }
  });
}
