/**
 * TeX math: the KaTeX plug-in, with KaTeX itself. It lives in its own chunk because KaTeX is
 * half of the page's script and most documents hold no math; the renderer loads it on demand.
 */
import type { MarkdownIt } from "markdown-it";
import katexPluginModule from "@vscode/markdown-it-katex";

type KatexPlugin = typeof katexPluginModule;

// The math plug-in is CommonJS: depending on the bundler's interop its default import is either
// the plug-in itself or the module object that holds it under "default".
const katexPlugin: KatexPlugin =
  (katexPluginModule as unknown as { default?: KatexPlugin }).default ?? katexPluginModule;

/** Adds the math rules to a renderer that already has its other plug-ins. */
export function addMath(md: MarkdownIt): void {
  md.use(katexPlugin);
}
