// While a long document arrives, #content carries the class that makes its scrolling boxes clip
// (styles/document.css); the class must go whenever that rendering ends, however it ends, or
// wide code and tables would never scroll again.
import { beforeEach, describe, expect, it } from "vitest";
import { loadSkeleton } from "../testing/skeleton";
import { renderDocument } from "./index";
import { PIECE_SIZES } from "./pieces";
import { renderProgressively } from "./progressive";

const LONG = Array.from({ length: 200 }, (_, i) => `Paragraph ${i}\n\n\`\`\`\ncode ${i}\n\`\`\`\n`).join("\n");

/**
 * The values the content element's "arriving" class takes, in order. Read from the records' old
 * values: an observer's callback runs after the changes, so the element's state then could hide
 * a class that came and went in one task.
 */
function watchArriving(): () => boolean[] {
  const content = document.getElementById("content")!;
  const records: MutationRecord[] = [];
  const observer = new MutationObserver((found) => records.push(...found));
  observer.observe(content, { attributeFilter: ["class"], attributeOldValue: true });
  const arriving = (value: string | null) => (value ?? "").split(/\s+/).includes("arriving");
  return () => {
    records.push(...observer.takeRecords());
    const values = [...records.map((record) => arriving(record.oldValue)), content.classList.contains("arriving")];
    return values.filter((value, i) => i === 0 || value !== values[i - 1]);
  };
}

// Two hundred pieces, each sanitised and inserted on its own: over a second on an idle machine.
const ARRIVAL_BUDGET_MS = 60_000;

describe("the content's arriving state", () => {
  beforeEach(() => {
    loadSkeleton();
    PIECE_SIZES.first = 1;
    PIECE_SIZES.rest = 1;
  });

  it("is on from the first screen until the document is complete", async () => {
    const seen = watchArriving();
    const job = renderProgressively(LONG, "/d/long.md");
    expect(await job.complete).toBe(true);
    expect(seen()).toEqual([false, true, false]);
    expect(document.getElementById("content")!.classList.contains("markdown-body")).toBe(true);
  }, ARRIVAL_BUDGET_MS);

  it("goes when another document replaces the one arriving", async () => {
    const job = renderProgressively(LONG, "/d/long.md");
    expect(await job.shown).toBe(true);
    renderDocument("# Short\n", "/d/short.md");
    expect(await job.complete).toBe(false);
    expect(document.getElementById("content")!.classList.contains("arriving")).toBe(false);
  }, ARRIVAL_BUDGET_MS);
});
