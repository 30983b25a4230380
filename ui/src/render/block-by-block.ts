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
 *
 * A top-level list goes through the second stage item by item and comes out in parts, so that
 * the first items of a long list are on their way before the rest of it is parsed.
 */
import type { MarkdownIt, StateCore, Token } from "markdown-it";
import { refuseLongBlocks } from "./block-bound";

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

/** Where the items of a top-level list end (exclusive); a nested list stays whole in its item. */
export function topItemEnds(tokens: Token[]): number[] {
  const ends: number[] = [];
  tokens.forEach(({ type, level }, index) => {
    if (type === "list_item_close" && level === 1) ends.push(index + 1);
  });
  return ends;
}

/** Whether a token opens a list (bullets or numbers). */
export function opensList(token: Token): boolean {
  return token.type === "bullet_list_open" || token.type === "ordered_list_open";
}

/**
 * The one rule of the second stage that reaches outside an item is the task-list rule: an item
 * whose first paragraph starts with a box marks the list that holds it. Only such an item can
 * change the list's opening.
 */
const TASK_BOX = /^\[[ xX]\] /;

function startsWithBox(list: Token[], itemStart: number): boolean {
  const [open, paragraph, inline] = list.slice(itemStart, itemStart + 3);
  return (
    open?.type === "list_item_open" &&
    paragraph?.type === "paragraph_open" &&
    inline?.type === "inline" &&
    TASK_BOX.test(inline.content)
  );
}

/**
 * Finishes a top-level list item by item (each with the list's opening, which the rules may
 * mark) and yields it in parts of whole items, the list's end with the last one. The parts
 * are held back until no item further on can change the opening any more.
 */
function* itemByItem(list: Token[], finish: (part: Token[]) => Token[]): Generator<Token[]> {
  const opening = list[0];
  const ends = topItemEnds(list);
  const starts = [1, ...ends.slice(0, -1)];
  let lastBoxed = -1;
  starts.forEach((start, item) => startsWithBox(list, start) && (lastBoxed = item));
  let held: Token[] = [];
  let yielded: string | undefined;
  for (let item = 0; item < ends.length; item++) {
    const finished = finish([opening, ...list.slice(starts[item], ends[item])]);
    held.push(...(item === 0 ? finished : finished.slice(1)));
    if (item >= lastBoxed && item < ends.length - 1) {
      yielded ??= JSON.stringify(opening.attrs);
      yield held;
      held = [];
    }
  }
  held.push(...list.slice(ends.at(-1) ?? 1));
  yield held;
  if (yielded !== undefined && yielded !== JSON.stringify(opening.attrs)) {
    throw new Error("a list's opening changed after its first items were rendered");
  }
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

/**
 * Yields the finished tokens of each top-level block in order (a list's in parts of whole
 * items), then those of the footnote list.
 */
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

  const finish = (part: Token[]) => {
    const rest = setDefinitionsAside(run(perBlock, part).tokens, definitions);
    return rest.length ? run(afterTail, rest).tokens : rest;
  };

  const ends = blockEnds(tokens);
  refuseLongBlocks(document.src, tokens, ends);
  let start = 0;
  for (const end of ends) {
    const block = tokens.slice(start, end);
    // Tokens handed on are let go here: a large document's tokens are most of its memory.
    tokens.fill(undefined as unknown as Token, start, end);
    start = end;
    if (opensList(block[0])) {
      yield* itemByItem(block, finish);
    } else {
      const finished = finish(block);
      if (finished.length) yield finished;
    }
  }

  const list = run([footnoteTail], definitions);
  const finished = run(afterTail, list.tokens).tokens;
  let from = 0;
  for (const end of blockEnds(finished)) {
    if (end > from) yield finished.slice(from, end);
    from = end;
  }
}
