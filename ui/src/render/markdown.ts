import MarkdownItConstructor, { type MarkdownIt } from "markdown-it";
import footnote from "markdown-it-footnote";
import taskLists from "markdown-it-task-lists";
import { highlightCode } from "./highlight";

/**
 * Builds the one markdown-it instance the page uses: the "default" preset (every rule on), raw
 * HTML passed through to the sanitiser, linkify on, no typographic replacements, and the
 * footnote and task-list plug-ins in that order. The KaTeX plug-in comes last, added by
 * `addMath` once a document needs it.
 */
export function createMarkdownRenderer(): MarkdownIt {
  const md = new MarkdownItConstructor("default", {
    html: true,
    linkify: true,
    typographer: false,
    highlight: highlightCode,
  });
  // linkify-it 6 no longer links addresses without a scheme by default; "www.example.com"
  // (and other bare domains) should still become http:// links.
  md.linkify.set({ fuzzyLink: true });
  return md.use(footnote).use(taskLists, { enabled: false });
}
