import MarkdownItConstructor, { type MarkdownIt } from "markdown-it";
import footnote from "markdown-it-footnote";
import taskLists from "markdown-it-task-lists";
import katexPluginModule from "@vscode/markdown-it-katex";
import { highlightCode } from "./highlight";
import { appendFootnotesInPlace } from "./footnote-append";
import { MATH_LIMITS, boundedKatex } from "./math-bounds";
import { withLinkPretest } from "./link-pretest";
import { withFormulaCache } from "./math-cache";

type KatexPlugin = typeof katexPluginModule;

// The math plug-in is CommonJS: depending on the bundler's interop its default import is either
// the plug-in itself or the module object that holds it under "default".
const katexPlugin: KatexPlugin =
  (katexPluginModule as unknown as { default?: KatexPlugin }).default ?? katexPluginModule;

/**
 * Builds the one markdown-it instance the page uses: the "default" preset (every rule on), raw
 * HTML passed through to the sanitiser, linkify on, no typographic replacements, and the
 * footnote, task-list and KaTeX plug-ins in that order.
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
  withLinkPretest(md);
  md.use(footnote).use(taskLists, { enabled: false }).use(katexPlugin, { katex: withFormulaCache(boundedKatex), ...MATH_LIMITS });
  appendFootnotesInPlace(md);
  return md;
}
