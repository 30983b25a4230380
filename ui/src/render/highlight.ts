import core from "highlight.js/lib/core";
import { ALIASES, GRAMMARS } from "./grammars";

// The page's own instance: only the grammars its documents named are registered in it.
const hljs = core.newInstance();

/** The grammar a fence's language names (its name or an alias, any case), if the set has one. */
function grammarName(language: string): string | undefined {
  const name = language.toLowerCase();
  if (Object.hasOwn(GRAMMARS, name)) return name;
  return Object.hasOwn(ALIASES, name) ? ALIASES[name] : undefined;
}

/** The sub-languages a grammar's modes name (code of another language inside it). */
function subLanguagesOf(definition: object): Set<string> {
  const found = new Set<string>();
  const seen = new Set<object>();
  const walk = (value: unknown) => {
    if (typeof value !== "object" || value === null || seen.has(value)) return;
    seen.add(value);
    const sub = (value as { subLanguage?: unknown }).subLanguage;
    for (const name of Array.isArray(sub) ? sub : [sub]) if (typeof name === "string") found.add(name);
    for (const child of Object.values(value)) walk(child);
  };
  walk(definition);
  return found;
}

/** Registers a grammar and, before it is used, every grammar of the set it embeds. */
function register(name: string): void {
  if (hljs.getLanguage(name)) return;
  hljs.registerLanguage(name, GRAMMARS[name]);
  for (const sub of subLanguagesOf(hljs.getLanguage(name)!)) {
    const embedded = grammarName(sub);
    if (embedded) register(embedded);
  }
}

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
  // Known names only: highlight() throws on an unknown name even with ignoreIllegals.
  const name = language ? grammarName(language) : undefined;
  if (!name) return "";
  if (code.length > MAX_HIGHLIGHTED_LENGTH || documentSpentMs >= DOCUMENT_BUDGET_MS) return "";
  const started = performance.now();
  try {
    register(name);
    return hljs.highlight(code, { language: name, ignoreIllegals: true }).value;
  } catch {
    return "";
  } finally {
    documentSpentMs += performance.now() - started;
  }
}
