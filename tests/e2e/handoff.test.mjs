// A second launch of the binary while the viewer runs hands its document to the running one
// over the session bus and ends; the running window opens it.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { run } from "./lib/processes.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { settle, viewerState, waitForDocument, waitForNotice } from "./lib/viewer.mjs";

const first = fixture("viewer", "first.md");
const second = fixture("viewer", "second.md");
const readMe = fixture("viewer", "Read Me.md");

describe("a second launch while running", () => {
  const cases = [
    { name: "two files: the first opens", startWith: [], args: [second, first], marker: "bravo-4410", tooltip: second },
    { name: "replaces the document shown", startWith: [first], args: [readMe], marker: "charlie-9025", tooltip: readMe },
    // The second launch makes a relative path absolute against its own working directory.
    { name: "a relative path", startWith: [], args: ["second.md"], cwd: fixture("viewer"), marker: "bravo-4410", tooltip: second },
  ];
  for (const c of cases) {
    it(`${c.name}`, async (t) => {
      const app = await start({ args: c.startWith });
      t.after(() => app.stop());
      if (c.startWith.length) await waitForDocument(app, "alpha-7731");
      const launch = await app.launchAgain(c.args, { cwd: c.cwd });
      assert.equal(launch.code, 0, `the second launch should hand over and end:\n${launch.output}`);
      const state = await waitForDocument(app, c.marker);
      assert.equal(state.fileTooltip, c.tooltip);
      const name = c.tooltip.split("/").pop();
      await app.waitFor(async () => (await app.windowTitle()) === `${name} — Orvelle`, { message: "window title" });
      assert.equal((await app.windows()).length, 1, "no second window appears");
    });
  }

  it("passes over a web address and opens the file after it, without any request", async (t) => {
    const trap = await startRecordingServer();
    t.after(() => trap.close());
    const app = await start();
    t.after(() => app.stop());
    const launch = await app.launchAgain([`https://127.0.0.1:${trap.port}/page.md`, second]);
    assert.equal(launch.code, 0, launch.output);
    const state = await waitForDocument(app, "bravo-4410");
    assert.equal(state.fileTooltip, second);
    assert.equal(trap.connections, 0);
  });

  // One rule for both launches: a first argument that is an option (or empty) names nothing.
  for (const args of [["-x", second], ["", second]]) {
    it(`hands nothing over for ${JSON.stringify(args)}, as a first launch would open nothing`, async (t) => {
      const app = await start({ args: [first] });
      t.after(() => app.stop());
      await waitForDocument(app, "alpha-7731");
      const launch = await app.launchAgain(args);
      assert.equal(launch.code, 0, launch.output);
      await settle(app);
      const state = await viewerState(app);
      assert.equal(state.fileTooltip, first);
      assert.ok(state.content.includes("alpha-7731"));
    });
  }

  it("passes over file URLs naming another computer, from the command line and from the desktop", async (t) => {
    const app = await start({ args: [first] });
    t.after(() => app.stop());
    await waitForDocument(app, "alpha-7731");
    // GIO alone would open the local file of the same path.
    const launch = await app.launchAgain([`file://elsewhere${second}`]);
    assert.equal(launch.code, 0, launch.output);
    await settle(app);
    assert.equal((await viewerState(app)).fileTooltip, first);

    const localUrl = `file://${readMe.split("/").map(encodeURIComponent).join("/")}`;
    await run("gdbus", [
      "call", "--session", "--dest", "app.orvelle.Orvelle", "--object-path", "/app/orvelle/Orvelle",
      "--method", "org.freedesktop.Application.Open", `['file://elsewhere${second}', '${localUrl}']`, "{}",
    ]);
    const state = await waitForDocument(app, "charlie-9025");
    assert.equal(state.fileTooltip, readMe);
  });

  it("hands over a missing file, which fails to open on the page", async (t) => {
    const app = await start({ args: [first] });
    t.after(() => app.stop());
    await waitForDocument(app, "alpha-7731");
    const launch = await app.launchAgain([fixture("viewer", "gone.md")]);
    assert.equal(launch.code, 0, launch.output);
    const state = await waitForNotice(app, "Could not open file: No such file or directory (os error 2)");
    assert.equal(state.fileName, "first.md");
  });
});
