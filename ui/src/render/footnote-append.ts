import type { MarkdownIt, StateCore, Token } from "markdown-it";

type CoreRule = (state: StateCore) => boolean | void;

/**
 * An array whose concat appends in place. The footnote plug-in's closing rule builds the
 * footnote list with `state.tokens = state.tokens.concat(more)` once per footnote, copying the
 * whole token list each time: 5,000 footnotes cost seconds. With this array the same
 * statement appends, so the result (and the HTML) is exactly the same in linear time. The
 * rule's own `filter` keeps the class, as derived arrays take their constructor's species.
 */
class AppendingTokens extends Array<Token> {
  concat(...items: (Token | ConcatArray<Token>)[]): Token[] {
    for (const item of items) {
      if (Array.isArray(item)) for (const token of item) this.push(token);
      else this.push(item as Token);
    }
    return this;
  }
}

/** Makes the footnote plug-in's closing rule (installed by md.use(footnote)) linear. */
export function appendFootnotesInPlace(md: MarkdownIt): void {
  // Looked up by its rule name: function names do not survive minification.
  const rules = (md.core.ruler as unknown as { __rules__: { name: string; fn: CoreRule }[] }).__rules__;
  const rule = rules.find((entry) => entry.name === "footnote_tail")?.fn;
  if (!rule) throw new Error("the footnote plug-in's closing rule is missing");
  md.core.ruler.at("footnote_tail", (state: StateCore) => {
    Object.setPrototypeOf(state.tokens, AppendingTokens.prototype);
    try {
      return rule(state);
    } finally {
      Object.setPrototypeOf(state.tokens, Array.prototype);
    }
  });
}
