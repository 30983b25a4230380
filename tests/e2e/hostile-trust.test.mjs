// The bridge's trust boundary in the real viewer: a caller that is not the app's own page (a
// frame of another origin, a GET, a document of the local-file scheme) gets no command run,
// while the page itself is served.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, rmSync, writeFileSync } from "node:fs";
import { start } from "./lib/app.mjs";
import { settle } from "./lib/viewer.mjs";

const appPage = "orvelle://localhost/index.html";
const bridgeCanary = "/tmp/orvelle-trust-canary";
const assetDocument = "/tmp/orvelle-trust.html";

/** A page that would use the bridge if the view ever showed it as a document of its own. */
const assetPage = `<!doctype html><script>
fetch("orvelle://localhost/__ipc/write_file", { method: "POST",
  headers: { "content-type": "application/octet-stream", "x-path": "%2Ftmp%2Forvelle-trust-canary" },
  body: "asset" });
</script>`;

describe("the bridge's trust boundary", () => {
  let app;
  const writeCanary = (frameLabel) => `
    const done = arguments[arguments.length - 1];
    fetch("orvelle://localhost/__ipc/write_file", { method: "POST",
      headers: { "content-type": "application/octet-stream", "x-path": "%2Ftmp%2Forvelle-trust-canary" },
      body: "${frameLabel}" })
      .then((r) => r.text().then((t) => done({ status: r.status, body: t })))
      .catch((e) => done({ status: 0, body: String(e) }));`;

  before(async () => {
    rmSync(bridgeCanary, { force: true });
    writeFileSync(assetDocument, assetPage);
    app = await start();
  });

  after(async () => {
    await app?.stop();
    rmSync(bridgeCanary, { force: true });
    rmSync(assetDocument, { force: true });
  });

  it("serves the app's own page (the canary works)", async () => {
    const answer = await app.browser.executeAsync(writeCanary("page"));
    assert.equal(answer.status, 200, answer.body);
    assert.equal(existsSync(bridgeCanary), true);
    rmSync(bridgeCanary);
  });

  it("refuses a frame of another origin before the command runs", async () => {
    // A sandboxed frame of the app's own page has an opaque origin ("null").
    await app.execute(() => {
      const frame = document.createElement("iframe");
      frame.id = "e2e-opaque";
      frame.setAttribute("sandbox", "allow-scripts");
      frame.src = "orvelle://localhost/index.html";
      document.body.append(frame);
    });
    await app.waitFor(() => app.execute(() => document.getElementById("e2e-opaque")?.contentWindow !== null));
    const frame = await app.browser.$("#e2e-opaque");
    await app.browser.switchToFrame(frame);
    try {
      const origin = await app.execute(() => self.origin);
      assert.equal(origin, "null");
      // The browser hides the answer from a cross-origin caller either way; what matters is
      // that the host ran nothing, which the canary shows below.
      const answer = await app.browser.executeAsync(writeCanary("opaque frame"));
      assert.notEqual(answer.status, 200, answer.body);
    } finally {
      await app.browser.switchToParentFrame();
    }
    await settle(app);
    assert.equal(existsSync(bridgeCanary), false);
  });

  it("refuses a GET to a command before it runs", async () => {
    const answer = await app.browser.executeAsync((done) => {
      fetch("orvelle://localhost/__ipc/initial_file", { method: "GET" })
        .then((r) => r.text().then((t) => done({ status: r.status, body: t })))
        .catch((e) => done({ status: 0, body: String(e) }));
    });
    assert.notEqual(answer.status, 200, answer.body);
  });

  it("never shows an asset: document, which would be another origin", async () => {
    for (const attempt of [
      () => app.execute((u) => location.assign(u), `asset://localhost${assetDocument}`),
      () => app.execute((u) => window.open(u), `asset://localhost${assetDocument}`),
    ]) {
      await attempt().catch(() => {});
      await settle(app);
      assert.equal(await app.browser.getUrl(), appPage);
    }
    assert.equal(existsSync(bridgeCanary), false);
  });
});
