// Every kind of link a document can hold (HTML <a>, image-map <area>, SVG <a>, MathML href),
// pressed with real clicks and middle-clicks: a Markdown target opens in place, anything else
// does nothing, and the view stays the viewer's own page throughout.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { pointerAt, xdotool } from "./lib/input.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { settle, viewerState, waitForDocument } from "./lib/viewer.mjs";

const corpusDir = path.join(repoRoot, "tests", "hostile");
const appPage = "orvelle://localhost/index.html";
const target = path.join(corpusDir, "navigate-kind-target.md");
const kinds = ["navigate-kind-a", "navigate-kind-area", "navigate-kind-svg-a", "navigate-kind-mathml-href"];
const buttons = [
  { name: "click", button: 1, event: "click" },
  { name: "middle-click", button: 2, event: "auxclick" },
];

/** Every link in the shown document with the page point at its centre (areas: their shape's). */
function linkPoints(app) {
  return app.execute(() => {
    const points = [];
    for (const element of document.querySelectorAll("#content *")) {
      const href = element.getAttribute("href") ?? element.getAttributeNS("http://www.w3.org/1999/xlink", "href");
      if (href === null || element.localName === "map") continue;
      let box = element.getBoundingClientRect();
      if (element.localName === "area") {
        const image = document.querySelector(`#content img[usemap="#${element.closest("map").name}"]`);
        const [x1, y1, x2, y2] = element.coords.split(",").map(Number);
        const frame = image.getBoundingClientRect();
        box = { left: frame.left + x1, top: frame.top + y1, width: x2 - x1, height: y2 - y1 };
      }
      points.push({ href, x: box.left + box.width / 2, y: box.top + box.height / 2 });
    }
    return points;
  });
}

/** Counts trusted presses of one kind anywhere in the page, to know a real one has arrived. */
function countPresses(app, type) {
  return app.execute((t) => {
    window.__e2ePresses = 0;
    window.__e2eCounting ??= new Set();
    if (window.__e2eCounting.has(t)) return;
    window.__e2eCounting.add(t);
    addEventListener(t, (event) => event.isTrusted && (window.__e2ePresses += 1), { capture: true });
  }, type);
}

async function press(app, point, button) {
  const offset = await app.pageOffset();
  // Parked first: a --sync move onto the spot where the pointer already rests stalls.
  await pointerAt(0, 0);
  await xdotool("mousemove", "--sync", Math.round(offset.x + point.x), Math.round(offset.y + point.y), "click", button);
}

async function openCase(app, name) {
  await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(corpusDir, `${name}.md`));
  return waitForDocument(app, `hostile case ${name}`);
}

describe("links of every kind, clicked and middle-clicked", () => {
  let app;
  before(async () => {
    app = await start();
  });
  after(() => app?.stop());

  for (const kind of kinds) {
    for (const { name, button, event } of buttons) {
      it(`${kind}: a ${name} opens the Markdown target in place and nothing else`, async () => {
        const shown = await openCase(app, kind);
        const points = await linkPoints(app);
        const markdown = points.filter((p) => p.href.endsWith(".md"));
        const others = points.filter((p) => !p.href.endsWith(".md"));
        assert.equal(markdown.length, 1, JSON.stringify(points));
        assert.ok(others.length >= 1, JSON.stringify(points));

        await countPresses(app, event);
        for (const [index, point] of others.entries()) {
          await press(app, point, button);
          await app.waitFor(() => app.execute((n) => window.__e2ePresses >= n, index + 1), {
            message: `a trusted ${event} on ${point.href}`,
          });
          await settle(app);
          assert.deepEqual(await viewerState(app), shown, `after a ${name} on ${point.href}`);
        }

        await press(app, markdown[0], button);
        const opened = await waitForDocument(app, "hostile case navigate-kind-target");
        assert.equal(opened.fileTooltip, target);
        assert.equal(opened.location, appPage);
        assert.equal(await app.browser.getUrl(), appPage);
        await app.waitFor(async () => (await app.windowTitle()) === "navigate-kind-target.md — Orvelle", {
          message: "the window title names the target",
        });
        assert.deepEqual(app.browserOpened(), []);
      });
    }
  }
});
