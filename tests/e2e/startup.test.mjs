// What a desktop launch gives the viewer: a relative path that works like an absolute one, a
// window that docks can match to its launcher, and an open dialog that starts where the
// document is.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { repoRoot, fixture } from "./lib/paths.mjs";
import { run } from "./lib/processes.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

describe("start-up", () => {
  it("a relative path shows the images beside it, and its links to siblings open", async (t) => {
    const dir = scratchFolder({
      "notes.md": "# Notes\n\nmarker mike-3308\n\n![beside](local.png)\n\n[sibling](other.md)\n",
      "other.md": "# Other\n\nmarker november-7152\n",
      "local.png": { copyOf: fixture("viewer", "images", "local.png") },
    });
    const app = await start({ args: ["notes.md"], cwd: dir });
    t.after(() => app.stop());
    await waitForDocument(app, "mike-3308");
    await app.waitInPage(() => {
      const image = document.querySelector("#content img");
      return image?.complete && image.naturalWidth === 24;
    });
    await app.clickElement("#content a[href]");
    const state = await waitForDocument(app, "november-7152");
    assert.equal(state.fileTooltip, path.join(dir, "other.md"));
  });

  it("the window's WM_CLASS is the desktop file's StartupWMClass", async (t) => {
    const app = await start();
    t.after(() => app.stop());
    const desktop = readFileSync(path.join(repoRoot, "data", "app.orvelle.Orvelle.desktop"), "utf8");
    const wanted = desktop.match(/^StartupWMClass=(.*)$/m)[1];
    const wmClass = await run("xprop", ["-id", app.windowId, "WM_CLASS"]);
    // WM_CLASS(STRING) = "instance", "class"
    assert.deepEqual([...wmClass.matchAll(/"([^"]*)"/g)].map((m) => m[1]), [wanted, wanted]);
  });

  it("the open dialog starts in the current document's folder", async (t) => {
    const app = await start({ args: [fixture("viewer", "first.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "alpha-7731");
    await app.key("ctrl+o");
    const dialogId = await app.waitFor(async () => (await app.windows()).find((id) => id !== app.windowId), {
      message: "the file chooser window",
      timeout: 15_000,
    });
    // A bare name is taken from the folder the dialog shows.
    await app.key("ctrl+l", dialogId);
    await app.type("second.md", dialogId);
    await app.key("Return", dialogId);
    const state = await waitForDocument(app, "bravo-4410");
    assert.equal(state.fileTooltip, fixture("viewer", "second.md"));
  });
});
