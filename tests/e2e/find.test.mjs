// Find in page with real keys: counts across formatting, code and tables, none in hidden math,
// navigation that wraps and scrolls, and a document whose DOM the highlights never touch.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

const READING = fixture("tools/reading.md");

/** What the find bar shows and what is painted, in one snapshot. */
function findState(app) {
  return app.execute(() => {
    const current = CSS.highlights.get("find-current");
    const range = current ? [...current][0] : null;
    const scroll = document.getElementById("scroll").getBoundingClientRect();
    const box = range?.getBoundingClientRect();
    return {
      open: !document.getElementById("find-bar").hidden,
      count: document.getElementById("find-count").textContent,
      painted: CSS.highlights.get("find-match")?.size ?? 0,
      currentText: range ? range.toString() : null,
      currentBlock: range ? range.startContainer.parentElement.closest("p, pre, td, h1, h2, h3").tagName : null,
      currentInView: box ? box.top >= scroll.top && box.bottom <= scroll.bottom : null,
      focus: document.activeElement?.id ?? null,
    };
  });
}

/** Types into the find field and waits until the page has every key: xdotool only sends them. */
async function typeQuery(app, text) {
  const before = await app.execute(() => document.getElementById("find-input").value);
  await app.type(text);
  await app.waitInPage((wanted) => document.getElementById("find-input").value === wanted, before + text);
}

/** Replaces the find field's text by typing over all of it, and waits until the page has it. */
async function replaceQuery(app, text) {
  await app.key("ctrl+a");
  await app.type(text);
  await app.waitInPage((wanted) => document.getElementById("find-input").value === wanted, text);
}

async function countAfter(app, keys, expected) {
  for (const key of keys) await app.key(key);
  await settle(app);
  const state = await findState(app);
  assert.equal(state.count, expected, `after ${keys.join(", ")}`);
  return state;
}

describe("find in page", () => {
  it("counts matches across formatting, in code and a table, and steps through them with every key", async (t) => {
    const app = await start({ args: [READING] });
    t.after(() => app.stop());
    await waitForDocument(app, "Reading tools");
    const before = await app.execute(() => document.getElementById("content").innerHTML);

    await app.key("ctrl+f");
    await app.waitInPage(() => document.activeElement?.id === "find-input");
    await typeQuery(app, "needle");
    await settle(app);
    let state = await findState(app);
    // Heading, bold-split word, plain word, code block, table cell.
    assert.deepEqual([state.count, state.painted, state.currentText], ["1 of 5", 5, "needle"]);

    const visits = [];
    for (const [key, expected] of [
      ["Return", "2 of 5"],
      ["Return", "3 of 5"],
      ["shift+Return", "2 of 5"],
      ["F3", "3 of 5"],
      ["ctrl+g", "4 of 5"],
      ["ctrl+g", "5 of 5"],
      ["F3", "1 of 5"], // wraps forwards
      ["shift+F3", "5 of 5"], // and backwards
      ["ctrl+shift+g", "4 of 5"],
    ]) {
      state = await countAfter(app, [key], expected);
      visits.push(state.currentBlock);
      assert.equal(state.currentText.toLowerCase(), "needle");
      assert.ok(state.currentInView, `match ${expected} is scrolled into view`);
    }
    assert.ok(visits.includes("PRE") && visits.includes("TD") && visits.includes("H2"), visits.join());

    // An upper-case letter makes the search match case.
    await replaceQuery(app, "Needle");
    await countAfter(app, [], "1 of 1");
    // The TeX source inside KaTeX's hidden MathML is not found; the visible text of code is.
    await replaceQuery(app, "sqrt");
    state = await countAfter(app, [], "1 of 1");
    assert.equal(state.currentBlock, "PRE");
    await replaceQuery(app, "frac");
    state = await countAfter(app, [], "No matches");
    assert.equal(state.painted, 0);

    await replaceQuery(app, "needle");
    await countAfter(app, [], "1 of 5");
    assert.equal(await app.execute(() => document.getElementById("content").innerHTML), before);

    await app.key("Escape");
    await settle(app);
    state = await findState(app);
    assert.deepEqual([state.open, state.painted, state.currentText, state.focus], [false, 0, null, "scroll"]);
    assert.equal(await app.execute(() => CSS.highlights.size), 0);
  });

  it("opens with / outside text fields, and searches the kept query again when reopened", async (t) => {
    const app = await start({ args: [READING] });
    t.after(() => app.stop());
    await waitForDocument(app, "Reading tools");

    await app.key("slash");
    await app.waitInPage(() => document.activeElement?.id === "find-input");
    await typeQuery(app, "filler line 6");
    // "Filler line 6" and "Filler line 60", whatever the case.
    await countAfter(app, [], "1 of 2");
    // "/" typed into the field is text, not a shortcut.
    await typeQuery(app, "/");
    await countAfter(app, [], "No matches");
    await app.key("Escape");
    await app.key("slash");
    await app.waitInPage(() => document.activeElement?.id === "find-input");
    // Reopening searches the kept query at once, selected so that typing replaces it.
    await countAfter(app, [], "No matches");
    await countAfter(app, ["End", "BackSpace"], "1 of 2");

    // After a click into the document, Escape there still closes the bar.
    await app.clickText("#content p", "The end.");
    await app.key("Escape");
    await settle(app);
    const state = await findState(app);
    assert.deepEqual([state.open, state.painted], [false, 0]);
  });
});
