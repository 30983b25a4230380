import type { MarkdownIt } from "markdown-it";

/**
 * What every link the linkifier can find in a text contains: a scheme ("http:", "ftp:",
 * "mailto:") or "//", an "@" for a bare e-mail address, or a dot directly before the top-level
 * domain of a bare domain ("www.example.com", "пример.рф"). Text without any of them cannot hold
 * a link, so the linkifier's far slower scan is skipped for it.
 */
const MAY_HOLD_LINK = /[:@]|\/\/|\.\S/;

/** Whether a text may hold a link; false means it certainly holds none. */
export function mayHoldLink(text: string): boolean {
  return MAY_HOLD_LINK.test(text);
}

/**
 * Puts the cheap test in front of the linkifier's own test, which the Markdown parser asks for
 * every paragraph and every text run before it looks for links. Its fuzzy-domain search costs
 * about a second per megabyte in the web view's JavaScript engine. Only texts the linkifier
 * would refuse anyway are refused, so the rendered HTML stays the same. A schema added to the
 * linkifier must hold ":" or "//" for that to stay true.
 */
export function withLinkPretest(md: MarkdownIt): MarkdownIt {
  const linkify = md.linkify;
  const fullTest = linkify.test.bind(linkify);
  linkify.test = (text: string) => mayHoldLink(text) && fullTest(text);
  return md;
}
