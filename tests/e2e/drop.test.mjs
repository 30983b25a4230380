// Files dropped on the window for real (a GTK drag source driven by xdotool) open on the page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

describe("dropping files on the window", () => {
  const cases = [
    { name: "one file opens", files: [fixture("viewer", "second.md")], marker: "bravo-4410", fileName: "second.md" },
    {
      name: "of three files only the first opens",
      files: [fixture("viewer", "Read Me.md"), fixture("viewer", "second.md"), fixture("viewer", "first.md")],
      marker: "charlie-9025",
      fileName: "Read Me.md",
    },
    // Whatever the extension, a dropped file is read as text.
    { name: "a picture is read as text", files: [fixture("viewer", "links", "pic.png")], marker: "PNG", fileName: "pic.png" },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const app = await start();
      t.after(() => app.stop());
      await app.drop(c.files);
      const state = await waitForDocument(app, c.marker);
      assert.equal(state.fileName, c.fileName);
      assert.equal(state.fileTooltip, c.files[0]);
      assert.equal(state.location.startsWith("orvelle://"), true, "the view stays on the app's page");
      await app.waitFor(async () => (await app.windowTitle()) === `${c.fileName} — Orvelle`, { message: "window title" });
    });
  }

  it("a drop onto a shown document replaces it", async (t) => {
    const app = await start({ args: [fixture("viewer", "first.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "alpha-7731");
    await app.drop([fixture("viewer", "second.md")], "#content");
    const state = await waitForDocument(app, "bravo-4410");
    assert.equal(state.fileName, "second.md");
  });
});
