// The same CommonJS build of KaTeX that the math plug-in requires, so the bundle holds one copy.
import katex from "katex/dist/katex.js";
import type { KatexOptions } from "katex";

/**
 * KaTeX's own limits. `maxExpand` stays at KaTeX's 1000: a long but ordinary formula (twenty
 * matrices with dots, arrows and named operators) already uses 940 built-in macro expansions.
 * `maxSize` caps sizes written in TeX (\rule, \kern, \hspace…) at 100 em, wider than any
 * column, where KaTeX's default is no cap at all.
 */
export const MATH_LIMITS = { maxExpand: 1000, maxSize: 100 } as const satisfies KatexOptions;

/**
 * The expansion limit counts expansions, not what they produce: 900 expansions of a
 * 400-character macro give 360,000 symbols and take KaTeX minutes to lay out. The parse tree
 * is therefore measured before layout (parsing is linear and fast) and refused beyond
 * `MAX_FORMULA_NODES`, or beyond `NODES_PER_SOURCE_CHARACTER` times the source length plus
 * `BASE_FORMULA_NODES`, so that no formula amplifies its source by more than a constant factor.
 * Ordinary formulas hold one to three nodes per character.
 */
export const MAX_FORMULA_NODES = 20_000;
export const BASE_FORMULA_NODES = 1_000;
export const NODES_PER_SOURCE_CHARACTER = 30;

/**
 * Expansion is bounded the same way, before the parse tree is even built: every time a macro
 * that the formula defined is looked up, its body's tokens are counted, and the formula is
 * refused once they pass `BASE_FORMULA_NODES` plus `NODES_PER_SOURCE_CHARACTER` times the
 * source length. (Lookups that only test a macro count too; the bound has room for that.)
 */
function countingMacros(limit: number): NonNullable<KatexOptions["macros"]> {
  let tokens = 0;
  return new Proxy({} as NonNullable<KatexOptions["macros"]>, {
    get(target, name) {
      const value = target[name as string] as { tokens?: unknown[] } | undefined;
      if (value && typeof value === "object" && Array.isArray(value.tokens)) {
        tokens += value.tokens.length;
        if (tokens > limit) throw new katex.ParseError(`the formula expands too far (more than ${limit} tokens)`);
      }
      return value;
    },
  });
}

type ParseNode = { type: string; loc?: unknown } & Record<string, unknown>;

/** Counts the nodes of a KaTeX parse tree (objects with a type), stopping past `limit`. */
function countNodes(tree: unknown, limit: number): number {
  let count = 0;
  const pending: unknown[] = [tree];
  while (pending.length && count <= limit) {
    const value = pending.pop();
    if (Array.isArray(value)) {
      for (const item of value) pending.push(item);
    } else if (value && typeof value === "object") {
      const node = value as ParseNode;
      if (typeof node.type === "string") count++;
      for (const [key, child] of Object.entries(node)) if (key !== "loc" && child && typeof child === "object") pending.push(child);
    }
  }
  return count;
}

/** The node limit for a formula with this source. */
export function formulaNodeLimit(source: string): number {
  return Math.min(MAX_FORMULA_NODES, BASE_FORMULA_NODES + NODES_PER_SOURCE_CHARACTER * source.length);
}

/** KaTeX's renderToString, refusing with a ParseError a formula whose parse tree is too large. */
function renderToString(source: string, options: KatexOptions = {}): string {
  const limit = formulaNodeLimit(source);
  // Fresh macros for each formula and each pass: definitions never leak from one to the next.
  const withMacros = (): KatexOptions => ({ ...options, macros: countingMacros(limit) });
  const tree = (katex as unknown as { __parse(s: string, o: KatexOptions): unknown }).__parse(source, withMacros());
  const nodes = countNodes(tree, limit);
  if (nodes > limit) {
    throw new katex.ParseError(`the formula is too large to typeset (more than ${limit} parts)`);
  }
  return katex.renderToString(source, withMacros());
}

/** What the math plug-in takes as its `katex`: KaTeX with the bounded renderToString. */
export const boundedKatex: typeof katex = { ...katex, renderToString };
