// How the printed PDF lays out what does not fit a page naturally: wide formulas, a wide table,
// headings near a page end, code blocks and quotes. Checked on pdftotext's word boxes.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { pageCount, printToPdf, wordBoxes } from "./lib/export.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

/**
 * Two boxes collide when they share more than a third of the smaller one: a subscript may
 * tuck under its base's italic corner, but a line must not sit on the next.
 */
function overlaps(a, b) {
  const width = Math.min(a.xMax, b.xMax) - Math.max(a.xMin, b.xMin);
  const height = Math.min(a.yMax, b.yMax) - Math.max(a.yMin, b.yMin);
  if (width <= 0 || height <= 0) return false;
  const area = (box) => (box.xMax - box.xMin) * (box.yMax - box.yMin);
  return width * height > Math.min(area(a), area(b)) / 3;
}

describe("the printed layout", () => {
  it("fits formulas and the table to the column and keeps headings, code and quotes whole", async (t) => {
    const folder = scratchFolder({ "layout.md": { copyOf: fixture("print", "layout.md") } });
    t.diagnostic(`PDF in ${folder}`);
    const app = await start({ args: [path.join(folder, "layout.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "Quote24");
    const screenBefore = await app.execute(() => document.getElementById("content").outerHTML);

    const pdf = await printToPdf(app, folder, "layout.pdf");
    assert.equal(await app.execute(() => document.getElementById("content").outerHTML), screenBefore,
      "the print preparation leaves the page as it was");

    const pages = Array.from({ length: pageCount(pdf) }, (_, i) => wordBoxes(pdf, i + 1));
    const all = pages.flat();

    for (const [index, boxes] of pages.entries()) {
      for (let i = 0; i < boxes.length; i++) {
        for (let j = i + 1; j < boxes.length; j++) {
          assert.ok(!overlaps(boxes[i], boxes[j]),
            `page ${index + 1}: "${boxes[i].text}" and "${boxes[j].text}" overlap`);
        }
      }
      // The lowest line of the page must not be a heading's.
      const lowest = boxes.reduce((low, box) => (box.yMax > low.yMax ? box : low));
      const lastLine = boxes.filter((box) => Math.abs(box.yMax - lowest.yMax) < 2);
      assert.ok(!lastLine.some((box) => /^Keep\d\d$/.test(box.text)),
        `page ${index + 1} ends with the heading "${lastLine.map((b) => b.text).join(" ")}"`);
    }

    // Each code block and each quote lies on one page.
    for (const [kind, pattern] of [["code block", /^block(\d\d)$/], ["quote", /^(Quote\d\d|together|page\.)$/]]) {
      const pagesOf = new Map();
      pages.forEach((boxes, page) => {
        let current = null;
        for (const box of boxes) {
          const match = pattern.exec(box.text);
          if (!match) continue;
          if (kind === "quote") current = /^Quote/.test(box.text) ? box.text : current;
          const key = kind === "quote" ? current : match[1];
          if (key === null) continue;
          pagesOf.set(key, (pagesOf.get(key) ?? new Set()).add(page));
        }
      });
      assert.equal(pagesOf.size, 24, `all 24 ${kind}s are in the PDF`);
      for (const [key, on] of pagesOf) assert.equal(on.size, 1, `${kind} ${key} is split over pages ${[...on]}`);
    }

    // The table's header words stay whole; only a word wider than its cell may break.
    const headerWords = all.filter((box) => /^Col/.test(box.text)).map((box) => box.text);
    assert.deepEqual(headerWords, Array(14).fill("Column"));
    const valueWords = all.filter((box) => /^(value|several|words)$/.test(box.text));
    assert.equal(valueWords.length, 14 * 3, "the cells' words stay whole");

    // Both formulas are whole: each one's last term is printed, not cut off.
    assert.ok(all.some((box) => /^=?z$/.test(box.text)), "the scaled formula ends in the PDF");
    assert.ok(all.some((box) => /^=?w$/.test(box.text)), "the wrapped formula ends in the PDF");
  });
});
