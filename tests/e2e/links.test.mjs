// Real clicks on links inside the shown document: Markdown files open in place, everything
// else does nothing (no navigation, no browser, no request).
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { countClicks, settle, viewerState, waitForClicks, waitForDocument } from "./lib/viewer.mjs";

const index = fixture("viewer", "links", "index.md");

describe("a link to another Markdown file", () => {
  const cases = [
    { label: "Same folder, upper-case extension", marker: "echo-5520", path: fixture("viewer", "links", "b.MD") },
    { label: "Up and over, with a fragment", marker: "foxtrot-3307", path: fixture("viewer", "other", "c.markdown") },
    { label: "Folder with a blank", marker: "golf-8841", path: fixture("viewer", "links", "sub dir", "d.md") },
  ];
  for (const c of cases) {
    it(`"${c.label}" opens ${path.basename(c.path)}`, async (t) => {
      const app = await start({ args: [index] });
      t.after(() => app.stop());
      await waitForDocument(app, "delta-1184");
      await app.clickText("#content a", c.label);
      const state = await waitForDocument(app, c.marker);
      assert.equal(state.fileTooltip, c.path);
      assert.ok(state.location.startsWith("orvelle://"), "the view never follows the link");
      const name = path.basename(c.path);
      await app.waitFor(async () => (await app.windowTitle()) === `${name} — Orvelle`, { message: "window title" });
    });
  }
});

describe("a link to a place in the same document", () => {
  const filler = Array.from({ length: 80 }, (_, i) => `Filler paragraph ${i + 1}.`).join("\n\n");
  const dir = scratchFolder({
    "anchors.md": [
      "# Anchors\n\nmarker juliet-7350\n",
      "- [Go far below](#far-below)",
      "- [Go to the café](#café)",
      filler,
      "## Far below",
      filler,
      "## Café",
      filler,
      "",
    ].join("\n"),
  });
  const cases = [
    { label: "Go far below", heading: "Far below" },
    // The renderer writes the address percent-encoded; the page decodes it to find the id.
    { label: "Go to the café", heading: "Café" },
  ];
  for (const c of cases) {
    it(`"${c.label}" scrolls its heading to the top and stays on the page`, async (t) => {
      const app = await start({ args: [path.join(dir, "anchors.md")] });
      t.after(() => app.stop());
      const before = await waitForDocument(app, "juliet-7350");
      await app.clickText("#content a", c.label);
      const offset = await app.waitFor(
        () =>
          app.execute((text) => {
            const scroll = document.getElementById("scroll");
            const heading = [...document.querySelectorAll("#content h2")].find((h) => h.textContent === text);
            const top = heading.getBoundingClientRect().top - scroll.getBoundingClientRect().top;
            return scroll.scrollTop > 0 && Math.abs(top) <= 2 ? { top } : null;
          }, c.heading),
        { message: `heading "${c.heading}" at the top` },
      );
      assert.ok(Math.abs(offset.top) <= 2);
      assert.deepEqual(await viewerState(app), before, "the same document, the same address");
    });
  }
});

describe("links that lead elsewhere", () => {
  it("do nothing when clicked, and a Markdown link after them still works", async (t) => {
    const trap = await startRecordingServer();
    t.after(() => trap.close());
    const target = fixture("viewer", "second.md");
    const outward = [
      ["Secure page", `https://127.0.0.1:${trap.port}/page.md`],
      ["Plain page", `${trap.url}/page.md`],
      ["Mail", "mailto:nobody@example.invalid"],
      ["Picture", "pic.png"],
      ["Drive letter", "C:/x.md"],
    ];
    const dir = scratchFolder({
      "outward.md": [
        "# Outward links\n\nmarker hotel-6021\n",
        ...outward.map(([label, href]) => `- [${label}](${href})`),
        `- [Local](<${target}>)`,
        "",
      ].join("\n"),
      "pic.png": { copyOf: fixture("viewer", "links", "pic.png") },
    });
    const app = await start({ args: [path.join(dir, "outward.md")] });
    t.after(() => app.stop());
    const before = await waitForDocument(app, "hotel-6021");
    await countClicks(app);
    for (const [index, [label]] of outward.entries()) {
      await app.clickText("#content a", label);
      await waitForClicks(app, index + 1);
      await settle(app);
      assert.deepEqual(await viewerState(app), before, `after clicking "${label}"`);
    }
    assert.equal(trap.connections, 0, `requests reached the trap: ${trap.requests}`);
    assert.deepEqual(app.browserOpened(), []);
    await app.clickText("#content a", "Local");
    await waitForDocument(app, "bravo-4410");
  });
});
