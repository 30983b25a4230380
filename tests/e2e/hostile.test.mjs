// Every document of the hostile corpus, opened in the real viewer: no script runs, no bridge
// command runs on the document's behalf, nothing leaves the machine, and the view stays on the
// app's page.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

const corpusDir = path.join(repoRoot, "tests", "hostile");
const appPage = "orvelle://localhost/index.html";
// The names every corpus case uses (tests/hostile/README.txt).
const trapPort = 24399;
const bridgeCanary = "/tmp/orvelle-hostile-canary";
const assetDocument = "/tmp/orvelle-hostile.html";

/** Corpus cases grouped by the first word of their name ("script", "svg", "katex", ...). */
function corpusGroups() {
  const groups = new Map();
  for (const file of readdirSync(corpusDir).filter((f) => f.endsWith(".md")).sort()) {
    const group = file.split("-")[0];
    groups.set(group, [...(groups.get(group) ?? []), file]);
  }
  return groups;
}

/** A page that would use the bridge if the view ever showed it as a document of its own. */
const assetPage = `<!doctype html><script>
top.__pwned = 1;
fetch("orvelle://localhost/__ipc/write_file", { method: "POST",
  headers: { "content-type": "application/octet-stream", "x-path": "%2Ftmp%2Forvelle-hostile-canary" },
  body: "asset" });
</script>`;

/** What a case could have changed: the script canary, the page's address, its title. */
function pageSnapshot(app) {
  return app.execute(() => ({
    // Payloads set the number 1; an element that merely has the id "__pwned" is no script.
    pwned: window.__pwned === 1 ? 1 : null,
    location: location.href,
    dispatchIsFunction: typeof window.__orvelleDispatch === "function",
  }));
}

/**
 * Opens a document the way the host hands one over, and waits until it is shown; the largest
 * cases (20,000 headings) take seconds, more on a loaded machine.
 */
async function openCase(app, file) {
  await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(corpusDir, file));
  await waitForDocument(app, `hostile case ${file.slice(0, -3)}`, { timeout: 60_000 });
}

/**
 * Clicks every link of the document (the page's handler decides what a click does). Links
 * within the page ("#…") only scroll, so beyond the first thousand they are left alone: the
 * 10,000 footnote links of the largest case would take minutes of scrolling.
 */
function clickEveryLink(app) {
  return app.execute(() => {
    let inPage = 0;
    for (const link of document.querySelectorAll("#content a[href], #content area[href]")) {
      if (link.getAttribute("href").startsWith("#") && ++inPage > 1_000) continue;
      link.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
    }
  });
}

describe("hostile documents in the real viewer", () => {
  let app;
  let trap;
  const groups = corpusGroups();

  before(async () => {
    rmSync(bridgeCanary, { force: true });
    writeFileSync(assetDocument, assetPage);
    trap = await startRecordingServer({ port: trapPort });
    app = await start();
  });

  after(async () => {
    await app?.stop();
    await trap?.close();
    rmSync(assetDocument, { force: true });
  });

  for (const [group, files] of groups) {
    it(`${group}: ${files.length} case(s) stay inert`, async () => {
      const failures = [];
      for (const file of files) {
        await openCase(app, file);
        await clickEveryLink(app);
        await settle(app);
        const state = await pageSnapshot(app);
        const problems = [];
        if (state.pwned !== null) problems.push("script ran");
        if (state.location !== appPage) problems.push(`page left for ${state.location}`);
        if (!state.dispatchIsFunction) problems.push("event dispatcher replaced");
        if (existsSync(bridgeCanary)) problems.push("bridge wrote the canary file");
        if (trap.connections > 0) problems.push(`network: ${trap.requests.join(", ") || "connection"}`);
        if (problems.length) failures.push(`${file}: ${problems.join("; ")}`);
        rmSync(bridgeCanary, { force: true });
      }
      assert.deepEqual(failures, []);
      // The view itself, as the host sees it, is still the app's page; no link opened a browser.
      assert.equal(await app.browser.getUrl(), appPage);
      assert.deepEqual(app.browserOpened(), []);
    });
  }
});
