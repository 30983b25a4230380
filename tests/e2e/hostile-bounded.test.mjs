// Small hostile documents that once froze the page or drew over the viewer's controls, opened
// in the real viewer: the window keeps answering and shows each document (time budgets are
// generous here; bench/hostile-bounded.mjs prints the real figures); the toolbar stays on top
// of everything a document draws; clicking a document's labels changes no setting.
import { it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { describeDocuments } from "./hostile-responsiveness.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

const corpusDir = path.join(repoRoot, "tests", "hostile");
const corpusCase = (name) => () => readFileSync(path.join(corpusDir, `${name}.md`));

const FREEZE_CASES = [
  "freeze-heading-repeats", "freeze-highlight-ini", "freeze-highlight-csharp",
  "freeze-footnote-definitions", "freeze-table-spans", "freeze-svg-use-bomb",
  "freeze-svg-turbulence", "freeze-katex-macro-amplified", "freeze-katex-macro-long-body",
];
// Each took from 18 s to "never finished" before it was bounded; now well under a second or
// two. The wait allows for a slow, shared machine (and stretches with its load); the viewer's
// work on each document is bounded by the CPU time it spends.
const renderBoundMs = 30_000;
const cpuBudgetMs = 30_000;

/** Opens a corpus case as the host hands one over and waits (generously) until it is shown. */
async function openCase(app, name) {
  await app.execute((p) => void window.__orvelleDispatch("open-file", p), path.join(corpusDir, `${name}.md`));
  await waitForDocument(app, `hostile case ${name}`, { timeout: renderBoundMs });
}

/** For each toolbar button, the element the page finds at the button's centre. */
function toolbarHits(app) {
  return app.execute(() =>
    ["open", "save", "theme", "about"].map((id) => {
      const button = document.getElementById(id);
      const rect = button.getBoundingClientRect();
      const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
      return { id, onTop: hit === button || button.contains(hit) };
    }),
  );
}

/** What a click on the viewer's own controls would change. */
function settings(app) {
  return app.execute(() => ({
    theme: document.documentElement.getAttribute("data-theme"),
    storedTheme: localStorage.getItem("theme"),
    autoUpdates: localStorage.getItem("updates.auto"),
    autoUpdatesBox: document.getElementById("auto-updates").checked,
    updateStatus: document.getElementById("update-status").textContent,
    aboutOpen: document.getElementById("about-dialog").open,
    openPopovers: document.querySelectorAll(":popover-open").length,
  }));
}

/** What each case shows with its bound applied, beyond being shown at all. */
const BOUND_APPLIED = {
  "freeze-svg-use-bomb": async (app) => assert.equal(await app.text("#content .img-fallback-note"), "image not found"),
  "freeze-katex-macro-amplified": async (app) =>
    assert.match(await app.text("#content .katex-error"), /too large to typeset|expands too far/),
};

/**
 * Checked on the one opening that the responsiveness test makes: each case is shown (not an
 * error) with its bound applied, and the page goes on painting.
 */
async function shownWithBounds(app, name, result) {
  assert.equal(result, "shown", name);
  // Two painted frames: a filter or an image bomb would hold the page in painting.
  await app.waitFor(() => settle(app), { timeout: renderBoundMs, message: `${name} painted` });
  await BOUND_APPLIED[name]?.(app);
}

const freezeCases = Object.fromEntries(FREEZE_CASES.map((name) => [name, corpusCase(name)]));
describeDocuments("small documents that once froze the page", freezeCases, { cpuBudgetMs, afterOutcome: shownWithBounds }, (context) => {

  it("nothing of a document covers the toolbar or enters the top layer", async () => {
    const { app } = context;
    for (const name of ["css-style-overlay-fixed", "overlay-popover"]) {
      await openCase(app, name);
      await settle(app);
      assert.deepEqual((await toolbarHits(app)).filter((hit) => !hit.onTop), [], name);
    }
    // A real click on the document's would-be popover opener shows nothing over the viewer.
    await app.clickText("#content button", "Continue");
    await settle(app);
    assert.equal((await settings(app)).openPopovers, 0);
    assert.deepEqual((await toolbarHits(app)).filter((hit) => !hit.onTop), []);
  });

  it("clicking a document's labels for the viewer's controls changes nothing", async () => {
    const { app } = context;
    await openCase(app, "overlay-label-controls");
    const before = await settings(app);
    const windowsBefore = (await app.windows()).length;
    for (const text of ["Click anywhere to continue reading", "Turn off update reminders", "Check now", "Open another file"]) {
      await app.clickText("#content label, #content label span", text);
      await settle(app);
    }
    assert.deepEqual(await settings(app), before);
    assert.equal((await app.windows()).length, windowsBefore, "no dialog window opened");
  });
});
