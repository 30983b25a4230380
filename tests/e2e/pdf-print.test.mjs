// What the printed PDF holds: the user's paper, 42-point margins, several pages for a long
// document, nothing cut at the right edge, no window chrome, and light colours even when the
// window is dark.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { pdfInfo, printToPdf, wordBoxes } from "./lib/export.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

const MARGIN = 42;
const PAPER_SIZES = { A4: [595.276, 841.89], Letter: [612, 792] };

/** A long document whose widest parts end in markers that must survive into the PDF text. */
function longDocument() {
  // Wider than the page at its natural width, yet made of words that can wrap between them.
  const columns = Array.from({ length: 9 }, (_, i) => `Col ${i + 1}`);
  const row = columns.map((_, i) => `one two three four five six seven eight ${i}`);
  row[row.length - 1] += " END9";
  const paragraphs = Array.from(
    { length: 120 },
    (_, i) => `Paragraph ${i + 1}: the quick brown fox jumps over the lazy dog, again and again.`,
  );
  return [
    "# Print check",
    "",
    `| ${columns.join(" | ")} |`,
    `|${columns.map(() => "---").join("|")}|`,
    `| ${row.join(" | ")} |`,
    "",
    "```js",
    `const line = "${"x".repeat(300)}"; // CODEEND`,
    "```",
    "",
    "$$",
    "a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7 + a_8 + a_9 + a_{10} + a_{11} + a_{12} + a_{13} + a_{14} + a_{15} + a_{16} + a_{17} + a_{18} + a_{19} + a_{20} + a_{21} + a_{22} + a_{23} + a_{24} + a_{25} = z",
    "$$",
    "",
    ...paragraphs.flatMap((p) => [p, ""]),
  ].join("\n");
}

/** Rasterises page 1 in grey and reports how light the page is and how dark its ink. */
function firstPageTones(file, folder) {
  const prefix = path.join(folder, "page");
  execFileSync("pdftoppm", ["-gray", "-r", "40", "-f", "1", "-l", "1", file, prefix]);
  const pgm = readFileSync(path.join(folder, readdirSync(folder).find((f) => f.startsWith("page"))));
  // Binary PGM: "P5\n<w> <h>\n<max>\n" then one byte a pixel.
  const header = /^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(pgm.subarray(0, 40).toString("latin1"));
  const pixels = pgm.subarray(header[0].length);
  let light = 0;
  let darkest = 255;
  for (const value of pixels) {
    if (value > 240) light += 1;
    darkest = Math.min(darkest, value);
  }
  return { lightShare: light / pixels.length, darkest };
}

describe("the printed PDF", () => {
  it("holds the whole document on the user's paper within 42-point margins, light even in the dark theme", async (t) => {
    const folder = scratchFolder({ "long.md": longDocument() });
    const app = await start({ args: [path.join(folder, "long.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "Paragraph 120");

    // auto -> light -> dark, then make sure the window really is dark.
    await app.execute(() => {
      const theme = document.getElementById("theme");
      theme.click();
      theme.click();
    });
    assert.equal(await app.text("#theme"), "Theme: dark");

    const pdf = await printToPdf(app, folder, "long.pdf");
    const info = pdfInfo(pdf);
    const paper = Object.entries(PAPER_SIZES).find(
      ([, [w, h]]) => Math.abs(w - info.width) < 1 && Math.abs(h - info.height) < 1,
    );
    assert.ok(paper, `a standard default paper size, not ${info.width} x ${info.height}`);
    assert.ok(info.pages >= 3, `a long document runs over several pages (${info.pages})`);

    const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" }).replace(/\s+/g, "");
    for (const marker of ["Printcheck", "END9", "CODEEND", "Paragraph120", "=z"]) {
      assert.ok(text.includes(marker), `"${marker}" is in the PDF, not cut off`);
    }
    for (const chrome of ["Saveas", "Theme:", "Opendrop", "About"]) {
      assert.ok(!text.includes(chrome), `the window's "${chrome}" is not printed`);
    }

    for (let page = 1; page <= 2; page += 1) {
      const boxes = wordBoxes(pdf, page);
      const left = Math.min(...boxes.map((b) => b.xMin));
      const right = Math.max(...boxes.map((b) => b.xMax));
      const top = Math.min(...boxes.map((b) => b.yMin));
      assert.ok(left >= MARGIN - 0.5 && left < MARGIN + 4, `page ${page}: text starts at the left margin (${left})`);
      assert.ok(right <= info.width - MARGIN + 0.5, `page ${page}: text ends inside the right margin (${right})`);
      assert.ok(top >= MARGIN - 0.5 && top < MARGIN + 30, `page ${page}: text starts below the top margin (${top})`);
    }

    const tones = firstPageTones(pdf, folder);
    assert.ok(tones.lightShare > 0.8, `the page is white (${tones.lightShare})`);
    assert.ok(tones.darkest < 90, `the text is dark (${tones.darkest})`);
  });
});
