// What the user meets right after a document opens: a byte-order mark does not show, the keys
// scroll the document at once (without taking the focus from the Save-as menu), and file names
// with control or direction characters cannot disguise themselves or the window title.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

async function launch(t, options) {
  const app = await start(options);
  t.after(() => app.stop());
  return app;
}

const longText = [
  "# Long document\n\nmarker kilo-2290\n",
  ...Array.from({ length: 150 }, (_, i) => `Paragraph ${i + 1} of a document taller than the window.`),
  "",
].join("\n\n");

const folder = scratchFolder({
  "long.md": longText,
  "start.md": "# Start\n\nmarker lima-5108\n\n[Open the long one](long.md)\n",
});
const longPath = path.join(folder, "long.md");

const scrollTop = (app) => app.execute(() => document.getElementById("scroll").scrollTop);
const scrollEnd = (app) => app.execute(() => {
  const scroll = document.getElementById("scroll");
  return scroll.scrollHeight - scroll.clientHeight;
});

/** Presses a key and waits until the document area's scroll position satisfies `wanted`. */
async function pressAndWait(app, key, wanted, message) {
  await app.key(key);
  return app.waitFor(async () => wanted(await scrollTop(app)), { message });
}

describe("a file that starts with a byte-order mark", () => {
  it("shows its first line as the heading it is", async (t) => {
    const dir = scratchFolder({});
    const file = path.join(dir, "marked.md");
    writeFileSync(file, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("# Marked title\n\nmarker mike-6630\n")]));
    const app = await launch(t, { args: [file] });
    await waitForDocument(app, "mike-6630");
    const shown = await app.execute(() => ({
      heading: document.querySelector("#content h1")?.textContent ?? null,
      firstParagraph: document.querySelector("#content p").textContent,
      anyMark: document.getElementById("content").textContent.includes("\ufeff"),
    }));
    assert.deepEqual(shown, { heading: "Marked title", firstParagraph: "marker mike-6630", anyMark: false });
  });
});

describe("the keys scroll a document right after it opens", () => {
  it("from the command line: Page Down, Space, Down, End and Home", async (t) => {
    const app = await launch(t, { args: [longPath] });
    await waitForDocument(app, "kilo-2290");
    let last = await pressAndWait(app, "Next", (top) => top > 0 && top, "Page Down scrolls");
    last = await pressAndWait(app, "space", (top) => top > last && top, "Space scrolls on");
    last = await pressAndWait(app, "Down", (top) => top > last && top, "Down scrolls on");
    const end = await scrollEnd(app);
    await pressAndWait(app, "End", (top) => Math.abs(top - end) <= 1, "End reaches the bottom");
    await pressAndWait(app, "Home", (top) => top === 0, "Home goes back to the top");
  });

  const opens = [
    {
      name: "Ctrl+O",
      open: async (app) => {
        app.answerDialogs(longPath);
        await app.key("ctrl+o");
      },
    },
    { name: "a drop", open: (app) => app.drop([longPath]) },
    {
      name: "a click on a link",
      args: [path.join(folder, "start.md")],
      open: (app) => app.clickText("#content a", "Open the long one"),
    },
  ];
  for (const c of opens) {
    it(`after ${c.name}: Page Down scrolls without a click first`, async (t) => {
      const app = await launch(t, { args: c.args ?? [] });
      if (c.args) await waitForDocument(app, "lima-5108");
      await c.open(app);
      await waitForDocument(app, "kilo-2290");
      await pressAndWait(app, "Next", (top) => top > 0, "Page Down scrolls");
    });
  }

  it("a document opening while the Save-as menu is open leaves the focus in the menu", async (t) => {
    const app = await launch(t, { args: [path.join(folder, "start.md")] });
    await waitForDocument(app, "lima-5108");
    await app.key("ctrl+shift+s");
    await app.waitInPage(() => document.activeElement?.dataset.format === "txt");
    await app.execute((p) => window.__orvelleDispatch("open-file", p), longPath);
    await waitForDocument(app, "kilo-2290");
    await app.key("Down");
    await app.waitInPage(() => document.activeElement?.dataset.format === "docx");
    assert.equal(await scrollTop(app), 0, "the menu's key moved the focus, not the document");
    await app.key("Escape");
    await app.waitInPage(() => document.getElementById("save-menu").hidden);
  });
});

describe("file names with control and direction characters", () => {
  const cases = [
    // name on disk, the toolbar label, the window title
    ["photo\u202egnp.md", "photo\ufffdgnp.md", "\u2068photo\ufffdgnp.md\u2069 — Orvelle"],
    ["two\nlines.md", "two\u240alines.md", "\u2068two\u240alines.md\u2069 — Orvelle"],
  ];
  it("shows them visibly in the label and isolated in the title", async (t) => {
    const dir = scratchFolder(Object.fromEntries(cases.map(([name], i) => [name, `# Name ${i}\n\nmarker name-${i}\n`])));
    const app = await launch(t);
    for (const [index, [name, label, title]] of cases.entries()) {
      await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(dir, name));
      const state = await waitForDocument(app, `name-${index}`);
      assert.equal(state.fileName, label);
      await app.waitFor(async () => (await app.windowTitle()) === title, { message: `window title ${JSON.stringify(title)}` });
    }
  });
});
