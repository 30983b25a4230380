/**
 * A document's tokens one top-level block at a time, the first ones long before the whole
 * document is parsed. markdown-it's core rules run in three stages:
 * - the whole document at once up to its block structure (normalising, the block parser,
 *   link reference definitions): everything that reaches across the document is known then;
 * - each top-level block in document order through the inline parser and the rules after it,
 *   so footnote numbers come out as in one pass;
 * - at the end, the footnote list built from the definitions set aside on the way, through the
 *   rules that follow the footnote plug-in's closing rule in one pass.
 * The blocks put together are exactly the tokens one pass gives (see pieces.test.ts).
 */
import type { MarkdownIt, StateCore, Token } from "markdown-it";

type CoreRule = { name: string; enabled: boolean; fn: (state: StateCore) => void };

/** Where each top-level block of a token stream ends (exclusive), in order. */
export function blockEnds(tokens: Token[]): number[] {
  const ends: number[] = [];
  let depth = 0;
  for (let index = 0; index < tokens.length; index++) {
    depth += tokens[index].nesting;
    if (depth === 0) ends.push(index + 1);
  }
  // An unbalanced stream (a plug-in's fault) ends in one last block rather than losing tokens.
  if (ends.at(-1) !== tokens.length) ends.push(tokens.length);
  return ends;
}

/** The enabled core rules in the three stages, split where the inline parser and the footnote list start. */
function stages(md: MarkdownIt) {
  const rules = (md.core.ruler as unknown as { __rules__: CoreRule[] }).__rules__.filter((rule) => rule.enabled);
  const at = (name: string) => {
    const index = rules.findIndex((rule) => rule.name === name);
    if (index < 0) throw new Error(`the Markdown parser has no rule "${name}"`);
    return index;
  };
  const inline = at("inline");
  const footnoteTail = at("footnote_tail");
  if (footnoteTail < inline) throw new Error("the footnote list is built before the inline parser runs");
  return {
    whole: rules.slice(0, inline),
    perBlock: rules.slice(inline, footnoteTail),
    footnoteTail: rules[footnoteTail],
    afterTail: rules.slice(footnoteTail + 1),
  };
}

/**
 * Moves footnote definitions (wherever they are nested) out of `tokens` into `definitions`,
 * as the footnote list's rule does with the whole document; answers what is left.
 */
function setDefinitionsAside(tokens: Token[], definitions: Token[]): Token[] {
  let inside = false;
  return tokens.filter((token) => {
    if (token.type === "footnote_reference_open") inside = true;
    const kept = !inside;
    if (inside) definitions.push(token);
    if (token.type === "footnote_reference_close") inside = false;
    return kept;
  });
}

/** Yields the finished tokens of each top-level block in order, then those of the footnote list. */
export function* parseBlockByBlock(md: MarkdownIt, text: string, env: Record<string, unknown>): Generator<Token[]> {
  const { whole, perBlock, footnoteTail, afterTail } = stages(md);
  const document = new md.core.State(text, md, env);
  for (const rule of whole) rule.fn(document);
  const tokens = document.tokens;
  const definitions: Token[] = [];
  const run = (rules: CoreRule[], part: Token[]) => {
    const state = new md.core.State(text, md, env);
    state.tokens = part;
    for (const rule of rules) rule.fn(state);
    return state;
  };

  let start = 0;
  for (const end of blockEnds(tokens)) {
    const block = tokens.slice(start, end);
    // Tokens handed on are let go here: a large document's tokens are most of its memory.
    tokens.fill(undefined as unknown as Token, start, end);
    start = end;
    const rest = setDefinitionsAside(run(perBlock, block).tokens, definitions);
    if (rest.length) yield run(afterTail, rest).tokens;
  }

  const list = run([footnoteTail], definitions);
  const finished = run(afterTail, list.tokens).tokens;
  let from = 0;
  for (const end of blockEnds(finished)) {
    if (end > from) yield finished.slice(from, end);
    from = end;
  }
}
