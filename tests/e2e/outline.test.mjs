// The outline panel with real keys and clicks: it lists the headings as a tree, scrolls to one,
// follows the reader, folds, remembers being open, makes way in a narrow window and says when a
// document has no headings or more than it lists.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { xdotool } from "./lib/input.mjs";
import { fixture } from "./lib/paths.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { reloadPage, settle, waitForDocument } from "./lib/viewer.mjs";

const READING = fixture("tools/reading.md");

function outlineState(app) {
  return app.execute(() => {
    const panel = document.getElementById("outline");
    const toggle = document.getElementById("outline-toggle");
    /** The tree as nested arrays of entry texts, folded branches left out. */
    const tree = (list) =>
      [...(list?.children ?? [])].map((item) => {
        const text = item.querySelector(".outline-entry").textContent;
        const branch = item.querySelector(":scope > ul");
        return branch && !branch.hidden ? [text, tree(branch)] : text;
      });
    return {
      shown: !panel.hidden,
      expanded: toggle.getAttribute("aria-expanded"),
      toggleShown: !toggle.hidden,
      tree: tree(document.querySelector("#outline-tree > ul")),
      empty: !document.getElementById("outline-empty").hidden,
      current: document.querySelector("#outline [aria-current]")?.textContent ?? null,
      focus: document.activeElement?.textContent ?? null,
    };
  });
}

/** Where a heading's top is, relative to the document area's top. */
function headingOffset(app, id) {
  return app.execute((headingId) => {
    const scroll = document.getElementById("scroll").getBoundingClientRect();
    return Math.round(document.getElementById(headingId).getBoundingClientRect().top - scroll.top);
  }, id);
}

describe("outline", () => {
  it("lists, scrolls to and follows the headings, and folds branches", async (t) => {
    const app = await start({ args: [READING] });
    t.after(() => app.stop());
    await waitForDocument(app, "Reading tools");
    assert.equal((await outlineState(app)).shown, false);

    await app.clickElement("#outline-toggle");
    await settle(app);
    let state = await outlineState(app);
    assert.deepEqual([state.shown, state.expanded], [true, "true"]);
    assert.deepEqual(state.tree, [
      ["Reading tools", [["Code", ["Deeper code"]], "Needle in a table", ["Long section", ["Last part"]]]],
    ]);
    assert.equal(state.current, "Reading tools");

    // A click scrolls the heading to the top; the entry is marked at once.
    await app.clickText("#outline .outline-entry", "Long section");
    await settle(app);
    assert.ok(Math.abs(await headingOffset(app, "long-section")) <= 2);
    assert.equal((await outlineState(app)).current, "Long section");

    // Scrolling by the reader moves the mark: back to the top, then to the end.
    for (const [top, expected] of [
      [0, "Reading tools"],
      [1e6, "Last part"],
    ]) {
      await app.execute((y) => (document.getElementById("scroll").scrollTop = y), top);
      await app.waitFor(async () => (await outlineState(app)).current === expected, {
        message: `the mark on "${expected}"`,
      });
    }

    // A folded branch is marked in place of the section inside it.
    const foldLongSection = () =>
      app.execute(() => document.querySelectorAll("#outline .outline-twisty[aria-expanded]")[2].click());
    await foldLongSection();
    assert.equal((await outlineState(app)).current, "Long section");
    await foldLongSection();
    assert.equal((await outlineState(app)).current, "Last part");

    // Keyboard: Down moves between entries, Left folds a branch, Enter scrolls.
    await app.execute(() => document.querySelector("#outline .outline-entry").focus());
    await app.key("Down");
    await app.key("Left");
    await settle(app);
    state = await outlineState(app);
    assert.equal(state.focus, "Code");
    assert.deepEqual(state.tree, [["Reading tools", ["Code", "Needle in a table", ["Long section", ["Last part"]]]]]);
    await app.key("Down");
    await app.key("Return");
    await settle(app);
    assert.ok(Math.abs(await headingOffset(app, "needle-in-a-table")) <= 2);

    // F9 closes it, and the document area takes the whole width again.
    await app.key("F9");
    await settle(app);
    state = await outlineState(app);
    assert.deepEqual([state.shown, state.expanded], [false, "false"]);
    assert.equal(await app.execute(() => document.getElementById("scroll").getBoundingClientRect().left), 0);
  });

  it("remembers being open, makes way in a narrow window and says when there are no headings", async (t) => {
    const folder = scratchFolder({
      "plain.md": "Just a paragraph, no headings.\n",
      "many.md": Array.from({ length: 2100 }, (_, i) => `## Heading ${i + 1}\n`).join("\n"),
    });
    const app = await start({ args: [READING] });
    t.after(() => app.stop());
    await waitForDocument(app, "Reading tools");
    await app.key("F9");
    await settle(app);
    assert.equal((await outlineState(app)).shown, true);

    await reloadPage(app);
    app.answerDialogs(path.join(folder, "plain.md"));
    await app.key("ctrl+o");
    await waitForDocument(app, "Just a paragraph");
    let state = await outlineState(app);
    assert.deepEqual([state.shown, state.tree, state.empty], [true, [], true]);

    // Built again on every open.
    app.answerDialogs(READING);
    await app.key("ctrl+o");
    await waitForDocument(app, "Reading tools");
    state = await outlineState(app);
    assert.deepEqual([state.shown, state.empty, state.tree[0][0]], [true, false, "Reading tools"]);

    // A document of nothing but headings lists the first 2,000 and says so.
    app.answerDialogs(path.join(folder, "many.md"));
    await app.key("ctrl+o");
    await waitForDocument(app, "Heading 2100");
    const many = await app.execute(() => ({
      entries: document.querySelectorAll("#outline .outline-entry").length,
      note: document.getElementById("outline-more").hidden ? null : document.getElementById("outline-more").textContent,
    }));
    assert.deepEqual(many, { entries: 2000, note: "The first 2,000 headings are listed; 100 more are not." });

    await xdotool("windowsize", "--sync", app.windowId, 600, 700);
    await app.waitFor(async () => !(await outlineState(app)).shown, { message: "the panel hidden when narrow" });
    assert.equal((await outlineState(app)).toggleShown, false);
    await xdotool("windowsize", "--sync", app.windowId, 1000, 800);
    await app.waitFor(async () => (await outlineState(app)).shown, { message: "the panel back when wide" });
  });
});
