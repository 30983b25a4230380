// A long table, end to end: its first rows show while the rest arrives, and once complete it
// is one table holding every row, with the paragraph after it, and the End key reaches its
// last row.
import { it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument, waitUntilInView } from "./lib/viewer.mjs";

const ROWS = 20_000;

function longTable() {
  const lines = ["# A long table", "", "| # | name | value |", "|--:|---|--:|"];
  for (let n = 1; n <= ROWS; n++) lines.push(`| ${n} | row *${n}* of \`${ROWS}\` | ${(n * 37) % 1000} |`);
  return `${lines.join("\n")}\n\nThe paragraph after the table.\n`;
}

const folder = scratchFolder({ "long-table.md": longTable() });

it("a long table arrives whole and its last row is reachable", async (t) => {
  const app = await start({ args: [path.join(folder, "long-table.md")] });
  t.after(() => app.stop());
  await waitForDocument(app, `row 1 of ${ROWS}`, { timeout: 120_000 });
  await app.waitFor(
    () => app.execute(() => document.getElementById("content").textContent.includes("The paragraph after the table.")),
    { timeout: 600_000, interval: 250, message: "the paragraph after the table" },
  );
  const shape = await app.execute(() => {
    const tables = document.querySelectorAll("#content table");
    const rows = tables[0].tBodies[0].rows;
    return {
      tables: tables.length,
      bodies: tables[0].tBodies.length,
      rows: rows.length,
      last: rows[rows.length - 1].textContent.replace(/\s+/g, " ").trim(),
      emphasis: rows[rows.length - 1].querySelector("em")?.textContent,
    };
  });
  assert.deepEqual(shape, { tables: 1, bodies: 1, rows: ROWS, last: `${ROWS} row ${ROWS} of ${ROWS} 0`, emphasis: `${ROWS}` });

  await app.key("End");
  await waitUntilInView(app, "#content tbody > tr:last-child", { timeout: 60_000, message: "the last row in view after End" });
});
