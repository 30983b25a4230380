// Large documents, end to end: a long document shows its first screen while the rest arrives,
// its last paragraph is reachable by an anchor followed before the rendering completes, a save
// while it renders holds the whole document, and another open meanwhile shows only the new one.
// The same runs for 1 MB and for 20 MB. One table longer than a single block may be is refused
// with a message, before anything of it is shown.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { viewerState, waitForDocument } from "./lib/viewer.mjs";

const FIRST = "alpha-1207";
const LAST = "zulu-9013";

/** One section of ordinary Markdown: a heading, paragraphs, a list, code and a small table. */
function section(n) {
  return [
    `## Section ${n}`,
    `Paragraph ${n} with *emphasis*, **strong text**, \`code\` and a [link](other.md) in it.`,
    `- item one of ${n}\n- item two with a longer text of ${n}\n  - nested item`,
    "```js\nconst value = " + n + ";\nconsole.log(value);\n```",
    `| key | value |\n|---|---:|\n| a${n} | ${n} |\n| b${n} | ${n * 2} |`,
    `A closing paragraph for section ${n}, long enough to wrap on a narrow window or two.`,
  ].join("\n\n");
}

/** A first paragraph with a link to the end, sections up to `megabytes`, the last paragraph. */
function largeDocument(megabytes) {
  const parts = [`# Large\n\nFirst paragraph ${FIRST}: [to the end](#the-end).`];
  let size = parts[0].length;
  for (let n = 1; size < megabytes * 1024 * 1024; n++) {
    const text = section(n);
    parts.push(text);
    size += text.length + 2;
  }
  parts.push(`## The end\n\nThe last paragraph ${LAST}.`);
  return parts.join("\n\n") + "\n";
}

const SIZES = [{ megabytes: 1 }, { megabytes: 20 }];

/** A heading and one table of about 9 MB: over the bound on a single block. */
function longTable() {
  const row = "| a cell of the long table | 12345 |\n";
  return `# Long table\n\n| name | value |\n|---|---:|\n${row.repeat(Math.ceil((9 * 1024 * 1024) / row.length))}`;
}

const folder = scratchFolder({
  ...Object.fromEntries(SIZES.map(({ megabytes }) => [`large-${megabytes}.md`, largeDocument(megabytes)])),
  "small.md": "# Small\n\nmarker oscar-4417\n",
  "long-table.md": longTable(),
});

async function launch(t, megabytes) {
  const app = await start({ args: [path.join(folder, `large-${megabytes}.md`)] });
  t.after(() => app.stop());
  // The first screen: the start of the document is shown, the end has not arrived yet.
  const state = await waitForDocument(app, FIRST, { timeout: 120_000 });
  assert.equal(state.content.includes(LAST), false, "the first screen came before the rest");
  assert.equal(state.fileName, `large-${megabytes}.md`);
  return app;
}

/** Whether the document is still arriving, and how its first code block and table overflow. */
function boxOverflow(app) {
  return app.execute(() => ({
    arriving: document.getElementById("content").classList.contains("arriving"),
    pre: getComputedStyle(document.querySelector("#content pre")).overflowX,
    table: getComputedStyle(document.querySelector("#content table")).overflowX,
  }));
}

/** Waits (generously: 20 MB on a busy machine) until `check` holds in the page. */
function waitLong(app, check, message, ...args) {
  return app.waitFor(async () => (await app.execute(check, ...args)) || null, { timeout: 600_000, interval: 250, message });
}

for (const { megabytes } of SIZES) describe(`a ${megabytes} MB document`, () => {
  it("shows its first screen first and stays live; a save and an anchor during rendering get the whole", async (t) => {
    const app = await launch(t, megabytes);
    // While the rest arrives, code blocks and tables clip instead of scrolling (every scrolling
    // box on the page made each later frame dearer); once it is complete they scroll again.
    assert.deepEqual(await boxOverflow(app), { arriving: true, pre: "clip", table: "clip" });
    // The page takes keys while the rest arrives: Page Down scrolls.
    await app.key("Next");
    await app.waitFor(async () => (await app.execute(() => document.getElementById("scroll").scrollTop)) > 0, {
      timeout: 60_000,
      message: "Page Down scrolls while the document arrives",
    });
    await app.key("Home");
    // A save as text, chosen while the document arrives, waits for the whole of it.
    const target = path.join(folder, `saved-${megabytes}.txt`);
    app.answerDialogs(target);
    await app.key("ctrl+shift+s");
    await app.waitInPage(() => !document.getElementById("save-menu").hidden);
    await app.key("Return");
    // So does a jump to the last heading.
    await app.clickText("#content a", "to the end");
    await waitLong(
      app,
      (last) => {
        const heading = document.getElementById("the-end");
        const scroll = document.getElementById("scroll");
        if (!heading || !document.getElementById("content").textContent.trimEnd().endsWith(`${last}.`)) return false;
        const offset = heading.getBoundingClientRect().top - scroll.getBoundingClientRect().top;
        // A heading this near the end cannot reach the top: the area then stops at its end, with
        // the heading in sight.
        const atEnd = scroll.scrollTop >= scroll.scrollHeight - scroll.clientHeight - 2;
        return Math.abs(offset) <= 2 || (atEnd && offset >= 0 && offset < scroll.clientHeight);
      },
      "the anchor's heading at the top of the document area, or as near it as the end allows",
      LAST,
    );
    const lastParagraph = await app.execute(() => {
      const paragraph = document.querySelector("#content > p:last-of-type");
      const box = paragraph.getBoundingClientRect();
      return { text: paragraph.textContent, visible: box.top >= 0 && box.bottom <= window.innerHeight };
    });
    assert.deepEqual(lastParagraph, { text: `The last paragraph ${LAST}.`, visible: true });
    await waitLong(app, () => !document.getElementById("content").classList.contains("arriving"), "the end of arriving");
    assert.deepEqual(await boxOverflow(app), { arriving: false, pre: "auto", table: "auto" });

    await waitLong(
      app,
      () => /^(Saved|Could not save)/.test(document.getElementById("toast").textContent),
      "the outcome of the save",
    );
    assert.equal(await app.text("#toast"), `Saved saved-${megabytes}.txt`);
    const text = readFileSync(target, "utf8");
    assert.ok(text.startsWith("Large\n"), "the text starts with the document's start");
    assert.ok(text.includes(`First paragraph ${FIRST}`));
    assert.ok(text.trimEnd().endsWith(`The last paragraph ${LAST}.`), "and ends with its end");
    assert.ok(text.length > megabytes * 512 * 1024, `the whole document (${text.length} characters)`);
  });

  it("another document opened while it renders is the only one shown", async (t) => {
    const app = await launch(t, megabytes);
    await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(folder, "small.md"));
    const state = await waitForDocument(app, "oscar-4417", { timeout: 60_000 });
    assert.equal(state.fileName, "small.md");
    // Nothing of the large document comes after the small one, however long we wait for it.
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    const after = await viewerState(app);
    assert.equal(after.content.trim(), "Small\nmarker oscar-4417");
    assert.equal(after.fileName, "small.md");
  });
});

describe("a table longer than one block may be", () => {
  it("is refused with a message and leaves the document shown before it", async (t) => {
    const app = await start({ args: [path.join(folder, "small.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "oscar-4417");
    await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(folder, "long-table.md"));
    await waitLong(
      app,
      () => !document.getElementById("empty").hidden,
      "the notice of the refused document",
    );
    assert.equal(
      await app.text("#empty"),
      "Could not open file: the document is too large to show (one table holds 9.0 MB of text; " +
        "the limit for a single table, list or other block is 8 MB)",
    );
    // Nothing of the table reached the page; the document before it is still there, kept for Save.
    const content = await app.execute(() => document.getElementById("content").textContent.trim());
    assert.equal(content, "Small\nmarker oscar-4417");
  });
});
