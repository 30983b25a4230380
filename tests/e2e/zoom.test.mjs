// Zoom with real keys and the wheel: the steps, the brief indicator, the level kept across a
// restart, and a PDF that is the same at every level.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { xdotool } from "./lib/input.mjs";
import { fixture } from "./lib/paths.mjs";
import { pdfInfo, printToPdf, wordBoxes } from "./lib/export.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { reloadPage, settle, waitForDocument } from "./lib/viewer.mjs";

const READING = fixture("tools/reading.md");

/** Records every level the indicator shows, however briefly. */
function watchIndicator(app) {
  return app.execute(() => {
    const indicator = document.getElementById("zoom-indicator");
    window.__e2eShown = [];
    new MutationObserver(() => {
      if (!indicator.hidden) window.__e2eShown.push(indicator.textContent);
    }).observe(indicator, { attributes: true, childList: true });
  });
}

function zoomState(app) {
  return app.execute(() => {
    const indicator = document.getElementById("zoom-indicator");
    const content = document.getElementById("content");
    return {
      zoom: Number(getComputedStyle(content).zoom),
      indicator: window.__e2eShown?.at(-1) ?? null,
      showing: !indicator.hidden,
      // What the reader sees: the document's length in the scrolling area grows with the text.
      length: document.getElementById("scroll").scrollHeight,
    };
  });
}

async function afterKey(app, key) {
  await app.key(key);
  await settle(app);
  return zoomState(app);
}

describe("zoom", () => {
  it("steps with Ctrl+Plus, Ctrl+=, Ctrl+Minus, Ctrl+0 and Ctrl+wheel, shows the level briefly and keeps it", async (t) => {
    const app = await start({ args: [READING] });
    t.after(() => app.stop());
    await waitForDocument(app, "Reading tools");
    const natural = await zoomState(app);
    assert.equal(natural.zoom, 1);
    await watchIndicator(app);

    for (const [key, zoom, indicator] of [
      ["ctrl+plus", 1.1, "110 %"],
      ["ctrl+equal", 1.25, "125 %"],
      ["ctrl+minus", 1.1, "110 %"],
      ["ctrl+0", 1, "100 %"],
      ["ctrl+minus", 0.9, "90 %"],
    ]) {
      const state = await afterKey(app, key);
      assert.deepEqual([state.zoom, state.indicator], [zoom, indicator], key);
    }
    // The indicator is brief.
    await app.waitFor(async () => !(await zoomState(app)).showing, { message: "the indicator goes" });

    // Held at the ends of the range.
    for (let i = 0; i < 14; i += 1) await app.key("ctrl+plus");
    await settle(app);
    assert.equal((await zoomState(app)).indicator, "300 %");

    await watchIndicator(app);
    // Ctrl with the wheel: down makes it smaller, up larger.
    const point = await app.screenPointOf("#content p");
    await xdotool("mousemove", "--sync", Math.round(point.x), Math.round(point.y));
    await xdotool("keydown", "ctrl", "click", "5", "keyup", "ctrl");
    await settle(app);
    let state = await zoomState(app);
    assert.deepEqual([state.zoom, state.indicator], [2.5, "250 %"]);
    await xdotool("keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl");
    await settle(app);
    state = await zoomState(app);
    assert.deepEqual([state.zoom, state.indicator], [3, "300 %"]);
    await app.key("ctrl+minus");
    await app.key("ctrl+minus");
    await settle(app);
    const zoomed = await zoomState(app);
    assert.equal(zoomed.zoom, 2);
    assert.ok(zoomed.length > natural.length * 1.5, `${zoomed.length} vs ${natural.length}`);

    // The level survives a restart, set without the indicator.
    await reloadPage(app);
    const restarted = await app.execute(() => ({
      zoom: getComputedStyle(document.getElementById("content")).zoom,
      showing: !document.getElementById("zoom-indicator").hidden,
    }));
    assert.deepEqual(restarted, { zoom: "2", showing: false });
  });

  it("prints the same PDF at every zoom level, with the outline open or not", async (t) => {
    const paragraphs = Array.from({ length: 90 }, (_, i) => `Paragraph ${i + 1} of the zoom check, long enough to wrap once or twice on a page of paper.`);
    const table = ["| a | b |", "|---|---|", "| cell one | cell two |"];
    const folder = scratchFolder({
      "zoom.md": ["# Zoom check", "", ...table, "", "```", "code line", "```", "", ...paragraphs.flatMap((p) => [p, ""])].join("\n"),
    });
    const app = await start({ args: [path.join(folder, "zoom.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "Paragraph 90");

    const plain = await printToPdf(app, folder, "plain.pdf");
    for (let i = 0; i < 5; i += 1) await app.key("ctrl+plus");
    await app.key("F9");
    await settle(app);
    assert.equal((await zoomState(app)).zoom, 2);
    assert.equal(await app.execute(() => !document.getElementById("outline").hidden), true);
    const zoomed = await printToPdf(app, folder, "zoomed.pdf");

    assert.ok(pdfInfo(plain).pages >= 2);
    assert.equal(pdfInfo(zoomed).pages, pdfInfo(plain).pages);
    assert.deepEqual(wordBoxes(zoomed), wordBoxes(plain));
    const text = execFileSync("pdftotext", [zoomed, "-"], { encoding: "utf8" });
    assert.ok(!text.includes("No headings") && !text.includes("200 %"), "no chrome of the reading tools is printed");
  });
});
