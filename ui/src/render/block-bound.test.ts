import { describe, expect, it } from "vitest";
import { blockEnds } from "./block-by-block";
import { refuseLongBlocks, MAX_BLOCK_LENGTH } from "./block-bound";
import { createMarkdownRenderer } from "./markdown";
import { parseInPieces } from "./parse-here";
import type { ParseReply } from "./parse-messages";

const md = createMarkdownRenderer();
const rows = (count: number) => `| a | b |\n|---|---|\n${"| 1 | 2 |\n".repeat(count)}`;

/** Runs the bound over the text's blocks with a small limit. */
function check(text: string, limit: number): void {
  const tokens = md.parse(text, {});
  refuseLongBlocks(text, tokens, blockEnds(tokens), limit);
}

describe("the bound on one block", () => {
  it.each([
    ["a table", `# T\n\n${rows(30)}\nafter\n`, "table"],
    ["a loose list", `intro\n\n${"- item\n\n".repeat(40)}`, "list"],
    ["a code block", "```\n" + "code line\n".repeat(40) + "```\n", "code block"],
    ["a quote", "> quoted line\n".repeat(40), "quote"],
  ])("refuses %s longer than the limit, naming it", (_name, text, kind) => {
    expect(() => check(text, 200)).toThrow(new RegExp(`one ${kind} holds 0\\.0 MB of text; the limit .* is 0 MB`));
  });

  it("takes any number of blocks each within the limit, however long the text", () => {
    const text = Array.from({ length: 200 }, (_, n) => `## Part ${n}\n\n${rows(5)}\n- a\n- b\n`).join("\n");
    expect(text.length).toBeGreaterThan(200 * 50);
    expect(() => check(text, 200)).not.toThrow();
  });

  it("refuses a real document with one table over the limit before it sends any piece", () => {
    const text = `# Big\n\n${rows(Math.ceil(MAX_BLOCK_LENGTH / 10) + 1)}`;
    expect(text.length).toBeGreaterThan(MAX_BLOCK_LENGTH);
    const replies: ParseReply[] = [];
    parseInPieces(text, (reply) => replies.push(reply));
    expect(replies).toHaveLength(1);
    expect(replies[0]).toEqual({
      type: "failed",
      message: "the document is too large to show (one table holds 8.0 MB of text; the limit for a single table, list or other block is 8 MB)",
    });
  }, 60_000);
});
