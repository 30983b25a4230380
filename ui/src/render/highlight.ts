import hljs from "highlight.js/lib/common";

/**
 * Many grammars back-track over pathological input ("1e1e1e…" as INI, runs of words as C#, a
 * long run of one letter as TypeScript): inside one regular-expression search, so the cost grows
 * with the square of the block and cannot be interrupted once started. Work is bounded before
 * it starts instead: a block longer than `MAX_HIGHLIGHTED_LENGTH` code units, and every block
 * after the document's highlighting has used `DOCUMENT_BUDGET_MS` in all, stays plain escaped
 * code, as for an unknown language. At that length the worst input found costs about half a
 * second; ordinary blocks are far shorter and take a few milliseconds.
 */
export const MAX_HIGHLIGHTED_LENGTH = 8 * 1024;
export const DOCUMENT_BUDGET_MS = 2_000;

let documentSpentMs = 0;

/** Starts a fresh document-wide budget; called once per rendering. */
export function resetHighlightBudget(): void {
  documentSpentMs = 0;
}

/**
 * markdown-it's highlight callback. Only fences that name a known language (or alias, any case)
 * are highlighted; everything else returns "" so markdown-it escapes the code itself. There is
 * deliberately no language detection.
 */
export function highlightCode(code: string, language: string): string {
  // getLanguage first: highlight() throws on an unknown name even with ignoreIllegals.
  if (!language || !hljs.getLanguage(language)) return "";
  if (code.length > MAX_HIGHLIGHTED_LENGTH || documentSpentMs >= DOCUMENT_BUDGET_MS) return "";
  const started = performance.now();
  try {
    return hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return "";
  } finally {
    documentSpentMs += performance.now() - started;
  }
}
