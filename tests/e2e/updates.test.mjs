// The About dialog and the update notifier in the real app, against a stand-in website on
// 127.0.0.1 (the test build's website base URL). Under automation the web view's storage lives
// only as long as the process, so "later runs" are fresh loads of the page here (asked of the
// host: the page cannot reload itself): each load runs its own start-up check with the
// settings of the one before.
import { after, before, beforeEach, describe, it } from "node:test";
import assert from "node:assert/strict";
import { start } from "./lib/app.mjs";
import { clickAt, pointerAt } from "./lib/input.mjs";
import { websiteBaseUrl } from "./lib/paths.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { reloadPage, settle } from "./lib/viewer.mjs";

const website = new URL(websiteBaseUrl);
assert.equal(website.hostname, "127.0.0.1", "the stand-in website must be local");
const manifestUrl = `${websiteBaseUrl}/latest.json`;
const CONNECTION_FAILED = "Could not reach the Orvelle website. Check your internet connection.";

const routes = {};
let site;

function serve(route) {
  routes["/latest.json"] = route;
}
const latest = (fields) => ({ status: 200, body: JSON.stringify(fields) });
const manifestRequests = () => site.requests.filter((line) => line === "GET /latest.json").length;

before(async () => {
  site = await startRecordingServer({ port: Number(website.port), routes });
});
after(() => site.close());
beforeEach(() => {
  site.requests.length = 0;
});

async function launch(t, options) {
  const app = await start(options);
  t.after(() => app.stop());
  return app;
}

/** Loads the page again, as a new run of the viewer would, and waits until it is ready. */
/** Waits until the page's own start-up timer has fired and whatever it started has run. */
async function pastStartupCheck(app) {
  // The page set its 4000 ms timer before it declared itself ready, so a timer of the same
  // length set now fires after it.
  await app.executeAsync((done) => setTimeout(() => done(true), 4000));
  await settle(app);
}

/** Waits until the page has received `count` manifest answers in full, then lets it act on them. */
async function manifestsReceived(app, count) {
  await app.waitFor(
    () =>
      app.execute(
        (url, n) => performance.getEntriesByName(url).filter((e) => e.responseEnd > 0).length >= n,
        manifestUrl,
        count,
      ),
    { message: `${count} manifest answer(s) in the page` },
  );
  await settle(app);
}

function barState(app) {
  return app.execute(() => ({
    shown: !document.getElementById("update-bar").hidden,
    text: document.getElementById("update-text").textContent,
  }));
}

function waitForBar(app, text) {
  return app.waitFor(async () => {
    const bar = await barState(app);
    return bar.shown && bar.text === text;
  }, { message: `update bar "${text}"` });
}

/**
 * A real click on an element. The pointer is parked in the screen's corner first: moving it
 * with xdotool's --sync onto the spot where it already rests stalls for about 15 s here.
 */
async function click(app, selector) {
  await pointerAt(0, 0);
  await app.clickElement(selector);
}

async function openAbout(app) {
  await click(app, "#about");
  await app.waitInPage(() => document.getElementById("about-dialog").open);
}

async function closeAbout(app) {
  await click(app, "#about-close");
  await app.waitInPage(() => !document.getElementById("about-dialog").open);
}

/** A real click on "Check for updates" and the status text it ends with. */
async function checkNow(app, expected) {
  await click(app, "#check-updates");
  return app.waitFor(
    () =>
      app.execute(
        (text) =>
          !document.getElementById("check-updates").disabled &&
          document.getElementById("update-status").textContent === text,
        expected,
      ),
    { message: `update status "${expected}"` },
  );
}

describe("About dialog", () => {
  it("shows the version with its release date, gives Close the focus and closes every way", async (t) => {
    serve(latest({ version: "0.3.0" }));
    const app = await launch(t);
    await openAbout(app);
    const shown = await app.execute(() => ({
      version: document.getElementById("about-version").textContent,
      focused: document.activeElement?.id,
    }));
    assert.deepEqual(shown, { version: "Version 0.3.0 · released 2026-12-13", focused: "about-close" });
    const icon = await app.execute(() => document.getElementById("about-icon").naturalWidth);
    assert.ok(icon > 0, "the application icon loads");

    await app.key("Escape");
    await app.waitInPage(() => !document.getElementById("about-dialog").open);

    await openAbout(app);
    const offset = await app.pageOffset();
    // The page's bottom-left corner lies outside the centred dialog: a click on the backdrop.
    const corner = await app.execute(() => ({ x: 8, y: innerHeight - 8 }));
    await pointerAt(0, 0);
    await clickAt(offset.x + corner.x, offset.y + corner.y);
    await app.waitInPage(() => !document.getElementById("about-dialog").open);

    await openAbout(app);
    await closeAbout(app);
  });
});

describe("start-up check", () => {
  it("announces a newer version in the bar, and Download opens its page", async (t) => {
    serve(latest({ version: "0.4.0", notes: "Faster start.", url: `${websiteBaseUrl}/download/linux` }));
    const app = await launch(t);
    await waitForBar(app, "Orvelle 0.4.0 is available. Faster start.");
    assert.equal(manifestRequests(), 1);
    await click(app, "#update-download");
    await app.waitFor(() => app.browserOpened().length > 0, { message: "the browser asked to open" });
    assert.deepEqual(app.browserOpened(), [`${websiteBaseUrl}/download/linux`]);
    assert.equal((await barState(app)).shown, true);
  });

  // The website is a plain static site: it sends no CORS headers, and need not.
  it("works against a website that sends no CORS headers", async (t) => {
    serve({ ...latest({ version: "0.4.0", notes: "Static." }), cors: false });
    const app = await launch(t);
    await waitForBar(app, "Orvelle 0.4.0 is available. Static.");
    await openAbout(app);
    await checkNow(app, "Version 0.4.0 is available. Download");
  });

  it("stays silent for the current version", async (t) => {
    serve(latest({ version: "0.3.0" }));
    const app = await launch(t);
    await manifestsReceived(app, 1);
    assert.equal((await barState(app)).shown, false);
    assert.equal(manifestRequests(), 1);
  });

  it("after Not now stays silent for that version on later loads, but not for the next", async (t) => {
    serve(latest({ version: "0.4.0" }));
    const app = await launch(t);
    await waitForBar(app, "Orvelle 0.4.0 is available.");
    await click(app, "#update-later");
    await app.waitInPage(() => document.getElementById("update-bar").hidden);

    await reloadPage(app);
    await manifestsReceived(app, 1);
    assert.equal((await barState(app)).shown, false, "the dismissed version is announced again");
    assert.equal(manifestRequests(), 2);
    // A manual check still announces the dismissed version.
    await openAbout(app);
    await checkNow(app, "Version 0.4.0 is available. Download");
    await closeAbout(app);
    await waitForBar(app, "Orvelle 0.4.0 is available.");

    serve(latest({ version: "0.4.1" }));
    await reloadPage(app);
    await waitForBar(app, "Orvelle 0.4.1 is available.");
  });

  it("with the box unticked the next load makes no request; Check for updates still works", async (t) => {
    serve(latest({ version: "0.3.0" }));
    const app = await launch(t);
    await manifestsReceived(app, 1); // this load's own check, made while the box was ticked
    await openAbout(app);
    assert.equal(await app.execute(() => document.getElementById("auto-updates").checked), true);
    await click(app, "#auto-updates");
    await app.waitInPage(() => localStorage.getItem("updates.auto") === "off");

    await reloadPage(app);
    const connectionsBefore = site.connections;
    const requestsBefore = manifestRequests();
    await pastStartupCheck(app);
    assert.equal(site.connections, connectionsBefore, `requests reached the website: ${site.requests}`);
    assert.equal(manifestRequests(), requestsBefore);
    await openAbout(app);
    assert.equal(await app.execute(() => document.getElementById("auto-updates").checked), false);
    await checkNow(app, "You have the latest version.");
    assert.equal(manifestRequests(), requestsBefore + 1);
  });
});

describe("Check for updates", () => {
  it("shows each outcome and offers the download", async (t) => {
    serve(latest({ version: "0.3.0" }));
    const app = await launch(t);
    await manifestsReceived(app, 1);
    const cases = [
      { name: "the current version", route: latest({ version: "0.3.0" }), status: "You have the latest version." },
      { name: "an older version", route: latest({ version: "0.2.9" }), status: "You have the latest version." },
      { name: "status 404", route: { status: 404, body: "missing" }, status: CONNECTION_FAILED },
      { name: "a body that is not JSON", route: { status: 200, body: "<html>" }, status: CONNECTION_FAILED },
      { name: "a bad version", route: latest({ version: "v0.4.0" }), status: CONNECTION_FAILED },
      { name: "a newer version", route: latest({ version: "0.10" }), status: "Version 0.10 is available. Download" },
    ];
    for (const c of cases) {
      serve(c.route);
      const before = manifestRequests();
      await openAbout(app); // opening clears the last outcome
      assert.equal(await app.text("#update-status"), "", `status cleared before ${c.name}`);
      await checkNow(app, c.status);
      assert.equal(manifestRequests(), before + 1, `one request for ${c.name}`);
      await closeAbout(app);
    }
    await waitForBar(app, "Orvelle 0.10 is available.");

    // The status line's Download link opens the download page (the fallback: no url given).
    await openAbout(app);
    await checkNow(app, "Version 0.10 is available. Download");
    await click(app, "#update-status a");
    await app.waitFor(() => app.browserOpened().length > 0, { message: "the browser asked to open" });
    assert.deepEqual(app.browserOpened(), [`${websiteBaseUrl}/#download`]);
    assert.equal(await app.execute(() => location.href.startsWith("orvelle://localhost/")), true);
  });
});
