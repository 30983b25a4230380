// The binary started by hand, as a user starts it: closing its window ends it, and the canned
// dialog answers the automated tests rely on are not taken without --automation.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { waitFor } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { startPlain } from "./lib/plain-launch.mjs";
import { focusWindow, pressKey, windowName } from "./lib/input.mjs";

const first = fixture("viewer", "first.md");
const second = fixture("viewer", "second.md");

describe("a plain launch", () => {
  it("ends, with status 0, when its window is closed", async (t) => {
    const viewer = await startPlain({ args: [first] });
    t.after(() => viewer.stop());
    await waitFor(async () => (await viewer.title()) === "first.md — Orvelle", { timeout: 30_000, message: "the document's title" });
    await viewer.closeWindow(viewer.windowId);
    // Generous: a busy machine may take a while, but a process that stays is a fault at any speed.
    const outcome = await viewer.exit(60_000);
    assert.deepEqual(outcome, { code: 0, signal: null }, `the process should end after its window closed:\n${viewer.child.output}`);
  });

  it("ignores ORVELLE_TEST_DIALOGS: Ctrl+O shows the real dialog, not the canned answer", async (t) => {
    const viewer = await startPlain({ args: [first], dialogAnswers: [second] });
    t.after(() => viewer.stop());
    await waitFor(async () => (await viewer.title()) === "first.md — Orvelle", { timeout: 30_000, message: "the document's title" });
    await focusWindow(viewer.windowId);
    await pressKey("ctrl+o");
    // A canned answer would open second.md at once; the real dialog is a second window instead.
    const seen = await waitFor(
      async () => {
        if ((await windowName(viewer.windowId)) === "second.md — Orvelle") return { canned: true };
        const dialog = (await viewer.windows()).find((id) => id !== viewer.windowId);
        return dialog && { dialog };
      },
      { timeout: 30_000, message: "a native open dialog" },
    );
    assert.equal(seen.canned, undefined, "the canned answer was taken without --automation");
    const { dialog } = seen;
    assert.match(await windowName(dialog), /open/i);
    assert.equal(await viewer.title(), "first.md — Orvelle");
    await viewer.closeWindow(dialog);
    await waitFor(async () => (await viewer.windows()).length === 1, { timeout: 30_000, message: "the dialog to close" });
    assert.equal(await windowName(viewer.windowId), "first.md — Orvelle", "a cancelled dialog opens nothing");
  });
});
