// A long table, end to end: its first rows show while the rest arrives, and once complete it
// is one table holding every row, with the paragraph after it. On screen it is a stand-in
// holding copies of the rows near the view, its columns fixed: scrolling, find, the End key and
// printing all reach every row.
import { it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { copyAcrossBlocks, settle, waitForDocument } from "./lib/viewer.mjs";

const ROWS = 20_000;

function longTable() {
  const lines = ["# A long table", "", "| # | name | value |", "|--:|---|--:|"];
  for (let n = 1; n <= ROWS; n++) lines.push(`| ${n} | row *${n}* of \`${ROWS}\` | ${(n * 37) % 1000} |`);
  return `${lines.join("\n")}\n\nThe paragraph after the table.\n`;
}

const folder = scratchFolder({ "long-table.md": longTable() });

/**
 * What the screen shows of the table: the real table's height (0 while out of layout), the
 * stand-in's copied rows, the numbers of those in view, and whether their cells line up with
 * the head's.
 */
function onScreen(app) {
  return app.execute(() => {
    const scroll = document.getElementById("scroll").getBoundingClientRect();
    const content = document.getElementById("content");
    const standIn = content.shadowRoot?.querySelector("table");
    const copies = standIn ? [...standIn.tBodies[0].rows].filter((row) => !row.hasAttribute("aria-hidden")) : [];
    const inView = copies.filter((row) => {
      const box = row.getBoundingClientRect();
      return box.top >= scroll.top && box.bottom <= scroll.bottom;
    });
    const lefts = (row) => [...row.cells].map((cell) => Math.round(cell.getBoundingClientRect().left));
    const head = standIn ? lefts(standIn.tHead.rows[0]) : [];
    return {
      realHeight: content.querySelector("table").getBoundingClientRect().height,
      copies: copies.length,
      numbers: inView.map((row) => Number(row.cells[0].textContent)),
      aligned: inView.length > 0 && inView.every((row) => JSON.stringify(lefts(row)) === JSON.stringify(head)),
    };
  });
}

it("a long table arrives whole, is shown by its rows near the view, and every row is reachable", async (t) => {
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

  await settle(app);
  // The copies are styled as the rows they stand for.
  const styles = await app.execute(() => {
    const style = (element) => {
      const computed = getComputedStyle(element);
      return ["border-bottom", "border-right", "padding", "background-color", "color", "font", "text-align"]
        .map((name) => `${name}: ${computed.getPropertyValue(name)}`)
        .join("; ");
    };
    const real = document.querySelector("#content table");
    const standIn = document.getElementById("content").shadowRoot.querySelector("table");
    const pick = (table) => [table.tHead.rows[0].cells[0], ...["td", "em", "code"].map((kind) => table.querySelector(`tbody > tr:not([aria-hidden]) ${kind}`))];
    return { real: pick(real).map(style), copies: pick(standIn).map(style) };
  });
  assert.deepEqual(styles.copies, styles.real);
  const top = await onScreen(app);
  assert.equal(top.realHeight, 0, "the real table is kept out of layout");
  assert.ok(top.copies > 0 && top.copies < 1000, `a few rows copied, not ${top.copies}`);
  assert.equal(top.numbers[0], 1, "the first rows show at the top");
  assert.ok(top.aligned, "the rows' cells line up under the head");

  // Halfway down, the rows there show, in their columns.
  await app.execute(() => {
    const scroll = document.getElementById("scroll");
    scroll.scrollTop = scroll.scrollHeight / 2;
  });
  await settle(app);
  const middle = await onScreen(app);
  const shown = middle.numbers;
  assert.ok(shown.length > 5 && shown[0] > ROWS * 0.3 && shown[0] < ROWS * 0.7, `rows near the middle: ${shown[0]}`);
  assert.deepEqual(shown, shown.map((_, i) => shown[0] + i), "consecutive rows");
  assert.ok(middle.aligned, "the columns stay where they were");

  // Find reaches a row far from the view and paints it on the row's copy.
  await app.key("ctrl+f");
  await app.waitInPage(() => document.activeElement?.id === "find-input");
  await app.type("row 15000 of");
  await app.waitInPage(() => document.getElementById("find-input").value === "row 15000 of");
  await app.waitFor(
    () =>
      app.execute(() => {
        const range = [...(CSS.highlights.get("find-current") ?? [])][0];
        const box = range?.getBoundingClientRect();
        const scroll = document.getElementById("scroll").getBoundingClientRect();
        const row = range?.startContainer.parentElement.closest("tr");
        return (
          Boolean(box) &&
          range.startContainer.getRootNode() instanceof ShadowRoot &&
          row.cells[0].textContent === "15000" &&
          box.top >= scroll.top &&
          box.bottom <= scroll.bottom
        );
      }),
    { timeout: 30_000, message: "the match in row 15000 painted in view" },
  );
  assert.equal(await app.execute(() => document.getElementById("find-count").textContent), "1 of 1");
  await app.key("Escape");

  // End reaches the last row.
  await app.execute(() => document.getElementById("scroll").focus());
  await app.key("End");
  await app.waitFor(async () => (await onScreen(app)).numbers.includes(ROWS), { timeout: 60_000, message: "the last row in view after End" });

  // Printing lays the real table out whole, and the stand-in comes back after.
  const printed = await app.execute(() => {
    window.dispatchEvent(new Event("beforeprint"));
    const rows = document.querySelector("#content table").tBodies[0].rows;
    const last = rows[rows.length - 1].getBoundingClientRect().height;
    window.dispatchEvent(new Event("afterprint"));
    return { last, after: document.querySelector("#content table").getBoundingClientRect().height };
  });
  assert.ok(printed.last > 0, "the last real row is laid out for printing");
  assert.equal(printed.after, 0, "and out of layout again after");

  // A copy of a selection from the heading across the table takes every row.
  const copied = await copyAcrossBlocks(app, 0, 9, { timeout: 60_000 });
  for (const marker of ["A long table", "row 1 of", `${ROWS / 2}\trow ${ROWS / 2} of`, `row ${ROWS} of`, "The para"]) {
    assert.ok(copied.includes(marker), `${marker} copied`);
  }
  await app.waitFor(async () => (await onScreen(app)).realHeight === 0, { message: "the stand-in back after the copy" });
});
