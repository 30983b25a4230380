// The page stays the viewer: whatever the user clicks, presses or picks from the menu, and
// whatever a document's links are made of, the main frame never navigates, no download starts
// and no connection leaves for a host a document names.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { pointerAt, pressKey } from "./lib/input.mjs";
import { fixture } from "./lib/paths.mjs";
import { sleep } from "./lib/processes.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

const LEFT = 1;
const MIDDLE = 2;
const RIGHT = 3;

/** A document whose every kind of link points at `target` (a sibling Markdown file or a remote address). */
function linkKinds(target) {
  return [
    `[plain link](${target})`,
    "",
    `<map name="m"><area shape="rect" coords="0,0,24,16" href="${target}"></map><img id="mapped" src="local.png" usemap="#m" width="24" height="16">`,
    "",
    `<svg id="svg-a" width="40" height="20"><a href="${target}"><rect width="40" height="20"/></a></svg>`,
    "",
    `<svg id="svg-xlink" width="40" height="20"><a xlink:href="${target}"><rect width="40" height="20"/></a></svg>`,
    "",
    `<math><mrow id="math-href" href="${target}"><mi>x</mi></mrow></math>`,
    "",
  ];
}

const targets = {
  "image-map area": "#mapped",
  "SVG a href": "#svg-a rect",
  "SVG a xlink:href": "#svg-xlink rect",
  "MathML href": "#math-href",
  "plain link": "#content a[href]",
};

function guardedFolder(target) {
  return scratchFolder({
    "guard.md": ["# Guard", "", "marker kilo-5150", "", ...linkKinds(target)].join("\n"),
    "next.md": "# Next\n\nmarker lima-2231\n",
    "local.png": { copyOf: fixture("viewer", "images", "local.png") },
  });
}

/**
 * A real click. The pointer is parked in the corner first: xdotool's --sync move onto the spot
 * where the pointer already rests stalls for seconds.
 */
async function click(app, selector, button) {
  await pointerAt(0, 0);
  await app.clickElement(selector, button);
}

/** Picks the `entry`-th item of the open context menu with the keyboard. */
async function pickMenuEntry(entry) {
  await sleep(300); // the menu's popup maps
  // Straight to the menu: focusing the main window first would close it.
  for (let i = 0; i < entry; i++) await pressKey("Down");
  await pressKey("Return");
}

/** Shows a document, as an open request from the desktop would, unless it is shown already. */
async function showDocument(app, file, marker) {
  if (await app.execute((m) => document.getElementById("content").textContent.includes(m), marker)) return;
  await app.execute((p) => window.__orvelleDispatch("open-file", p), file);
  await waitForDocument(app, marker);
}

/** Marks the page in memory: a navigation or reload of the main frame forgets the mark. */
function markPage(app) {
  return app.execute(() => {
    window.__e2eSamePage = true;
  });
}

async function assertSamePage(app, what) {
  await settle(app);
  const state = await app.execute(() => ({
    same: window.__e2eSamePage === true,
    location: location.href,
    toolbar: Boolean(document.getElementById("toolbar")),
  }));
  assert.deepEqual(state, { same: true, location: "orvelle://localhost/index.html", toolbar: true }, what);
}

/** Files in the places a download would land. */
function downloadedFiles() {
  const home = os.homedir();
  const list = (dir) => {
    try {
      return readdirSync(dir).map((name) => path.join(dir, name));
    } catch {
      return [];
    }
  };
  return [...list(home), ...list(path.join(home, "Downloads"))].filter((file) => !path.basename(file).startsWith("."));
}

describe("the main frame never leaves the page", () => {
  it("after left and middle clicks on every kind of link, the reload keys and scripted navigations", async (t) => {
    const dir = guardedFolder("next.md");
    const app = await start({ args: [path.join(dir, "guard.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "kilo-5150");
    await markPage(app);
    for (const [kind, selector] of Object.entries(targets)) {
      if (!(await app.execute((s) => Boolean(document.querySelector(s)), selector))) continue; // the sanitiser took it
      for (const button of [MIDDLE, LEFT]) {
        // A Markdown target opens in place (the page's own link handling): open the guard again.
        await showDocument(app, path.join(dir, "guard.md"), "kilo-5150");
        await click(app, selector, button);
        await assertSamePage(app, `${button === LEFT ? "click" : "middle-click"} on the ${kind}`);
      }
    }
    for (const key of ["F5", "ctrl+r", "ctrl+shift+r"]) {
      await app.key(key);
      await assertSamePage(app, key);
    }
    for (const script of [
      () => location.reload(),
      () => (location.href = "orvelle://localhost/next.md"),
      () => location.assign("orvelle://localhost/__ipc/initial_file"),
      () => history.pushState(null, "", "#x") || history.back(),
    ]) {
      await app.execute(script);
      await assertSamePage(app, String(script));
    }
  });

  it("nothing in the context menu navigates or downloads, and neither does a download link", async (t) => {
    const dir = guardedFolder("next.md");
    const app = await start({ args: [path.join(dir, "guard.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "kilo-5150");
    await markPage(app);
    const before = downloadedFiles();

    // Every entry of the menu on a link, an image and the page, picked in turn.
    for (const selector of ["#content a[href]", "#mapped", "#content h1"]) {
      for (let entry = 1; entry <= 4; entry++) {
        await click(app, selector, RIGHT);
        await pickMenuEntry(entry);
        await pressKey("Escape");
        await assertSamePage(app, `entry ${entry} of the menu on ${selector}`);
      }
    }
    // A download the page itself asks for ends before a byte is written.
    await app.execute(() => {
      const link = document.createElement("a");
      link.href = "orvelle://localhost/index.html";
      link.download = "saved.html";
      document.body.append(link);
      link.click();
    });
    await assertSamePage(app, "a link with a download attribute");
    await sleep(500);
    assert.deepEqual(downloadedFiles(), before);
  });
});

describe("nothing leaves the computer from a click", () => {
  it("hovering, middle-clicking, right-clicking and clicking remote links opens no connection", async (t) => {
    const trap = await startRecordingServer();
    t.after(() => trap.close());
    const dir = guardedFolder(`${trap.url}/beacon`);
    const app = await start({ args: [path.join(dir, "guard.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "kilo-5150");
    await markPage(app);
    for (const selector of Object.values(targets)) {
      if (!(await app.execute((s) => Boolean(document.querySelector(s)), selector))) continue;
      const point = await app.screenPointOf(selector);
      await pointerAt(point.x, point.y);
      await sleep(200);
      for (const button of [MIDDLE, LEFT, RIGHT]) {
        await click(app, selector, button);
        if (button === RIGHT) await pressKey("Escape");
      }
    }
    await assertSamePage(app, "after the clicks");
    await sleep(1000); // a preconnect would have had its chance by now
    assert.equal(trap.connections, 0, `connections reached the trap: ${trap.requests}`);
  });
});
