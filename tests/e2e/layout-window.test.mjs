// A long document lays out only the blocks near the view, and the reader never notices: scrolling
// to the end and back, paging, following an anchor far down and finding a word far down all show
// the right text in view, and the PDF holds every block. Its markup stays as rendered.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { printToPdf } from "./lib/export.mjs";
import { dragBetween } from "./lib/input.mjs";
import { copyAcrossBlocks, settle, waitForDocument, waitUntilInView } from "./lib/viewer.mjs";

const SECTIONS = 1200; // two top-level blocks each: well past the window's threshold

function longDocument() {
  const parts = ["# Long\n\nThe first paragraph: [to a far section](#section-1100)."];
  for (let n = 1; n <= SECTIONS; n++) {
    parts.push(`## Section ${n}`, `Paragraph ${n} of the long document, word-${n}-marker, tango${n}x, with *some* text to wrap.`);
  }
  parts.push("The last paragraph zulu-9013.");
  return parts.join("\n\n") + "\n";
}

const folder = scratchFolder({ "long.md": longDocument(), "short.md": "# Short\n\nA short document, kilo-77.\n" });

/** What the view shows: the text at its middle and the laid-out blocks. */
function inView(app) {
  return app.execute(() => {
    const view = document.getElementById("scroll").getBoundingClientRect();
    const content = document.getElementById("content");
    const middle = document.elementFromPoint(view.left + view.width / 2, view.top + view.height / 2);
    const laidOut = [...content.children].filter((block) => block.getBoundingClientRect().height > 0).length;
    const visible = [...content.children].filter((block) => {
      const box = block.getBoundingClientRect();
      return box.height > 0 && box.bottom > view.top && box.top < view.bottom;
    });
    return {
      laidOut,
      blocks: content.children.length,
      windowed: Boolean(content.shadowRoot),
      blank: !middle || !(content.contains(middle) || middle === content),
      visible: visible.map((block) => block.textContent),
    };
  });
}

/** Waits until the linked far heading is at the view's top (within the part of a pixel a scroll position cannot express). */
function farHeadingAtTop(app) {
  return app.waitFor(
    () =>
      app.execute(() => {
        const box = document.getElementById("section-1100").getBoundingClientRect();
        const view = document.getElementById("scroll").getBoundingClientRect();
        return box.height > 0 && Math.abs(box.top - view.top) < 1;
      }),
    { message: "the far heading at the view's top after the link" },
  );
}

async function openLong(t) {
  const app = await start({ args: [path.join(folder, "long.md")] });
  t.after(() => app.stop());
  await waitForDocument(app, "zulu-9013", { timeout: 120_000 });
  await app.waitFor(() => app.execute(() => Boolean(document.getElementById("content").shadowRoot)), {
    timeout: 60_000,
    message: "the window in place",
  });
  await settle(app);
  return app;
}

describe("a long document laid out near the view", () => {
  it("keeps few blocks laid out and shows the right text scrolled to the end, back and by pages", async (t) => {
    const app = await openLong(t);
    const before = await app.execute(() => document.getElementById("content").innerHTML);
    let state = await inView(app);
    assert.equal(state.windowed, true);
    assert.equal(state.blocks, 2 * SECTIONS + 3);
    assert.ok(state.laidOut < 200, `${state.laidOut} blocks laid out`);
    assert.match(state.visible[0], /^Long/);

    await app.key("End");
    await waitUntilInView(app, "#content > p:last-child", { message: "the last paragraph after End" });
    state = await inView(app);
    assert.ok(state.visible.includes("The last paragraph zulu-9013."));

    for (let page = 0; page < 4; page++) {
      await app.key("Page_Up");
      await settle(app);
      state = await inView(app);
      assert.equal(state.blank, false, `page up ${page + 1}: text in view`);
      assert.ok(state.visible.some((text) => /^Section 11\d\d$/.test(text)), `page up ${page + 1}: ${state.visible}`);
    }

    await app.key("Home");
    await waitUntilInView(app, "#content > h1", { message: "the title after Home" });
    for (let page = 0; page < 4; page++) {
      await app.key("Page_Down");
      await settle(app);
      state = await inView(app);
      assert.equal(state.blank, false, `page down ${page + 1}: text in view`);
    }
    assert.ok(state.laidOut < 200, `${state.laidOut} blocks laid out`);
    assert.equal(await app.execute(() => document.getElementById("content").innerHTML), before, "markup as rendered");
  });

  it("follows an anchor to a far heading and finds a word far down", async (t) => {
    const app = await openLong(t);
    await app.clickText("#content a", "to a far section");
    await farHeadingAtTop(app);

    // Back returns to the place the link was followed from, laid out again.
    await app.key("alt+Left");
    await waitUntilInView(app, "#content > p", { message: "the first paragraph after going back" });

    await app.key("Home");
    await waitUntilInView(app, "#content > h1", { message: "the title after Home" });
    await app.key("ctrl+f");
    await app.waitInPage(() => document.activeElement?.id === "find-input");
    // The query is put in as typed text would be (find.test.mjs types for real): under load the
    // document's search on every key made typed keys race with the field here.
    await app.execute(() => {
      const input = document.getElementById("find-input");
      input.value = "tango1150x";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await app.waitFor(
      () =>
        app.execute(() => {
          const range = [...(CSS.highlights.get("find-current") ?? [])][0];
          const box = range?.getBoundingClientRect();
          const view = document.getElementById("scroll").getBoundingClientRect();
          return range?.toString() === "tango1150x" && box.height > 0 && box.top >= view.top && box.bottom <= view.bottom;
        }),
      { message: "the match far down in view" },
    );
    assert.equal(await app.text("#find-count"), "1 of 1");
  });

  it("marks the outline's entry of the section in view, at the end and back at the start", async (t) => {
    const app = await openLong(t);
    const marked = () => app.execute(() => document.querySelector("#outline [aria-current]")?.textContent ?? null);
    await app.key("F9");
    await app.waitInPage(() => !document.getElementById("outline").hidden);
    await app.waitFor(async () => (await marked()) === "Long", { message: "the title marked at the start" });
    await app.key("End");
    await app.waitFor(async () => (await marked()) === "Section 1200", { message: "the last section marked at the end" });
    await app.key("Home");
    await app.waitFor(async () => (await marked()) === "Long", { message: "the title marked back at the start" });
  });

  it("keeps the block being read in view through a zoom", async (t) => {
    const app = await openLong(t);
    await app.clickText("#content a", "to a far section");
    await farHeadingAtTop(app);
    // Under the zoom, this web view reports the rectangles of what is inside the zoomed content
    // in its own unzoomed pixels: the heading's place on screen is its top times the zoom.
    const heading = () =>
      app.execute(() => {
        const box = document.getElementById("section-1100").getBoundingClientRect();
        const view = document.getElementById("scroll").getBoundingClientRect();
        const zoom = Number(getComputedStyle(document.getElementById("content")).zoom);
        return { laidOut: box.height > 0, offset: box.top * zoom - view.top };
      });
    const before = await heading();
    await app.key("ctrl+plus");
    await app.key("ctrl+plus");
    await app.waitFor(
      () => app.execute(() => document.documentElement.style.getPropertyValue("--document-zoom") === "1.25"),
      { message: "zoomed to 125%" },
    );
    await settle(app);
    const after = await heading();
    assert.equal(after.laidOut, true);
    assert.ok(Math.abs(after.offset - before.offset) < 2, `the heading moved from ${before.offset} to ${after.offset}`);
    const state = await inView(app);
    assert.equal(state.blank, false);
    assert.ok(state.visible.includes("Section 1100"), `${state.visible}`);
  });

  it("reaches the real end when the scroll bar is dragged to the bottom", async (t) => {
    const app = await openLong(t);
    const bar = await app.execute(() => {
      const view = document.getElementById("scroll").getBoundingClientRect();
      return { x: view.right - 4, top: view.top + 6, bottom: view.bottom };
    });
    const offset = await app.pageOffset();
    await dragBetween(
      { x: offset.x + bar.x, y: offset.y + bar.top },
      { x: offset.x + bar.x, y: offset.y + bar.bottom + 40 },
    );
    await waitUntilInView(app, "#content > p:last-child", { message: "the last paragraph after the drag" });
    const state = await inView(app);
    assert.equal(state.blank, false);
    assert.ok(state.visible.at(-1).includes("zulu-9013"), `${state.visible.at(-1)}`);
  });

  it("shows a short document opened after it, and the long one again after that", async (t) => {
    const app = await openLong(t);
    await app.key("End");
    await waitUntilInView(app, "#content > p:last-child", { message: "the last paragraph after End" });
    await app.launchAgain([path.join(folder, "short.md")]);
    await waitForDocument(app, "kilo-77");
    await waitUntilInView(app, "#content > p", { message: "the short document's paragraph" });
    let state = await inView(app);
    assert.deepEqual([state.blocks, state.laidOut, state.visible], [2, 2, ["Short", "A short document, kilo-77."]]);

    await app.launchAgain([path.join(folder, "long.md")]);
    await waitForDocument(app, "zulu-9013", { timeout: 120_000 });
    await settle(app);
    state = await inView(app);
    assert.equal(state.blank, false, `in view: ${state.visible}`);
    assert.ok(state.laidOut < 200, `${state.laidOut} blocks laid out`);
  });

  it("copies the text of blocks selected but not laid out", async (t) => {
    const app = await openLong(t);
    // A selection from the first paragraph to the last, and what the copy takes of it.
    const copied = await copyAcrossBlocks(app, 1, 5);
    for (const marker of ["The first paragraph", "word-600-marker", "word-1200-marker", "The l"]) {
      assert.ok(copied.includes(marker), `${marker} copied`);
    }
  });

  it("prints every block into the PDF", async (t) => {
    const app = await openLong(t);
    const pdf = await printToPdf(app, folder, "long.pdf");
    const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" });
    for (const marker of ["word-1-marker", "word-600-marker", "word-1200-marker", "zulu-9013"]) {
      assert.ok(text.includes(marker), `${marker} printed`);
    }
    const state = await inView(app);
    assert.ok(state.laidOut < 200, `the window is back after printing: ${state.laidOut} blocks laid out`);
  });
});
