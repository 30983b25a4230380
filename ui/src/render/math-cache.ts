import type { KatexOptions } from "katex";

type RenderToString = (source: string, options?: KatexOptions) => string;

/**
 * The most HTML, in code units, kept for formulas already typeset (with their keys): about
 * 2 MB, held by the page and by the parse worker it keeps between documents. The 250 formulas
 * of the 1 MiB benchmark document (143 different) take a third of it. Past it the cache
 * starts again empty.
 */
export const FORMULA_CACHE_LIMIT = 1024 * 1024;

/** The options as a key: all but the library the math plug-in hands over among them. */
function optionsKey(options: KatexOptions): string {
  return JSON.stringify(options, (name, value) => (name === "katex" ? undefined : value));
}

/**
 * KaTeX with a cache of typeset formulas by source and options (display mode among them):
 * documents repeat the same formulas, and typesetting the same source with the same options
 * gives the same HTML every time, as no definition leaks from one formula into the next (each
 * gets fresh macros). Only successes are kept; a refused formula is tried again.
 */
export function withFormulaCache<Katex extends { renderToString: RenderToString }>(
  katex: Katex,
  limit: number = FORMULA_CACHE_LIMIT,
): Katex {
  const typeset = new Map<string, string>();
  let held = 0;
  const renderToString: RenderToString = (source, options = {}) => {
    const key = `${optionsKey(options)}\n${source}`;
    let html = typeset.get(key);
    if (html === undefined) {
      html = katex.renderToString(source, options);
      held += key.length + html.length;
      if (held > limit) {
        typeset.clear();
        held = key.length + html.length;
      }
      typeset.set(key, html);
    }
    return html;
  };
  return { ...katex, renderToString };
}
