// The viewer spine end to end: start-up documents, the Open dialog through real input, and
// failed reads, in the real binary's real window.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { start } from "./lib/app.mjs";
import { windowGeometry } from "./lib/input.mjs";
import { fixture } from "./lib/paths.mjs";
import { settle, viewerState, waitForDocument, waitForNotice } from "./lib/viewer.mjs";

const readMe = fixture("viewer", "Read Me.md");
const first = fixture("viewer", "first.md");
const second = fixture("viewer", "second.md");

async function launch(t, options) {
  const app = await start(options);
  t.after(() => app.stop());
  return app;
}

function waitForTitle(app, title) {
  return app.waitFor(async () => (await app.windowTitle()) === title, { message: `window title "${title}"` });
}

describe("the window", () => {
  it("opens at 1000 by 800 with the page filling it", async (t) => {
    const app = await launch(t);
    const box = await windowGeometry(app.windowId);
    assert.deepEqual([box.width, box.height], [1000, 800]);
    const page = await app.execute(() => [innerWidth, innerHeight]);
    assert.equal(page[0], 1000);
    assert.ok(page[1] > 700 && page[1] <= 800, `page height ${page[1]}`);
  });
});

describe("start-up argument", () => {
  const cases = [
    { name: "an absolute path", args: [readMe], marker: "charlie-9025", fileName: "Read Me.md", tooltip: readMe },
    // A relative path is made absolute against the working directory, so images and links beside it resolve.
    { name: "a relative path", args: ["first.md"], cwd: fixture("viewer"), marker: "alpha-7731", fileName: "first.md", tooltip: first },
    { name: "two paths (only the first counts)", args: [second, first], marker: "bravo-4410", fileName: "second.md", tooltip: second },
  ];
  for (const c of cases) {
    it(`opens ${c.name}: content, toolbar name, tooltip and window title`, async (t) => {
      const app = await launch(t, { args: c.args, cwd: c.cwd });
      const state = await waitForDocument(app, c.marker);
      assert.equal(state.fileName, c.fileName);
      assert.equal(state.fileTooltip, c.tooltip);
      assert.equal(state.saveEnabled, true);
      assert.equal(state.noticeShown, false);
      await waitForTitle(app, `${c.fileName} — Orvelle`);
    });
  }

  const ignored = [
    { name: "no argument", args: [] },
    { name: "a first argument that starts with '-'", args: ["-x", first] },
    { name: "an empty first argument", args: ["", first] },
  ];
  for (const c of ignored) {
    it(`shows the empty page with ${c.name}`, async (t) => {
      const app = await launch(t, { args: c.args });
      await settle(app);
      const state = await viewerState(app);
      assert.equal(state.notice, "Open or drop a Markdown file");
      assert.equal(state.noticeShown, true);
      assert.equal(state.contentShown, false);
      assert.equal(state.fileName, "");
      assert.equal(state.saveEnabled, false);
      assert.equal(await app.windowTitle(), "Orvelle");
    });
  }
});

describe("failed reads", () => {
  const cases = [
    { name: "a missing file", path: fixture("viewer", "no-such-file.md"), error: "No such file or directory (os error 2)" },
    { name: "a folder", path: fixture("viewer", "images"), error: "Is a directory (os error 21)" },
  ];
  for (const c of cases) {
    it(`reports ${c.name} with the system's text and keeps Save disabled`, async (t) => {
      const app = await launch(t, { args: [c.path] });
      const state = await waitForNotice(app, `Could not open file: ${c.error}`);
      assert.equal(state.contentShown, false);
      assert.equal(state.fileName, "");
      assert.equal(state.saveEnabled, false);
      assert.equal(await app.windowTitle(), "Orvelle");
    });
  }

  it("keeps the previous document's name, title and Save after a failed open", async (t) => {
    const missing = fixture("viewer", "no-such-file.md");
    const app = await launch(t, { args: [first], dialogAnswers: [missing] });
    await waitForDocument(app, "alpha-7731");
    await app.key("ctrl+o");
    const state = await waitForNotice(app, "Could not open file: No such file or directory (os error 2)");
    assert.equal(state.contentShown, false);
    assert.equal(state.fileName, "first.md");
    assert.equal(state.fileTooltip, first);
    assert.equal(state.saveEnabled, true);
    assert.equal(await app.windowTitle(), "first.md — Orvelle");
  });
});

describe("the Open dialog", () => {
  const triggers = [
    { name: "Ctrl+O", act: (app) => app.key("ctrl+o") },
    { name: "Ctrl+Shift+O", act: (app) => app.key("ctrl+shift+o") },
    { name: "the Open button", act: (app) => app.clickElement("#open") },
  ];
  for (const trigger of triggers) {
    it(`${trigger.name} opens the chosen file`, async (t) => {
      const app = await launch(t, { dialogAnswers: [second] });
      await trigger.act(app);
      const state = await waitForDocument(app, "bravo-4410");
      assert.equal(state.fileName, "second.md");
      await waitForTitle(app, "second.md — Orvelle");
    });
  }

  it("changes nothing when the dialog is cancelled", async (t) => {
    const app = await launch(t, { args: [first], dialogAnswers: ["CANCEL", "", second] });
    const before = await waitForDocument(app, "alpha-7731");
    for (let i = 0; i < 2; i++) {
      await app.key("ctrl+o");
      await settle(app);
      assert.deepEqual(await viewerState(app), before);
    }
    // The third answer still arrives: both cancels were consumed by real dialogs.
    await app.key("ctrl+o");
    await waitForDocument(app, "bravo-4410");
  });

  it("opens a file typed into the real file chooser", async (t) => {
    const app = await launch(t);
    await app.key("ctrl+o");
    const dialogId = await app.waitFor(
      async () => (await app.windows()).find((id) => id !== app.windowId),
      { message: "the file chooser window", timeout: 15_000 },
    );
    await app.key("ctrl+l", dialogId);
    await app.type(second, dialogId);
    await app.key("Return", dialogId);
    await waitForDocument(app, "bravo-4410");
  });
});
