// Live documents end to end: the document shown follows its file on disk (every way editors
// save, bursts, images, deletion), back and forward with positions, and the reading position
// kept across a restart, in the real binary's real window.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  closeSync, existsSync, ftruncateSync, openSync, readFileSync, renameSync, unlinkSync, writeFileSync, writeSync,
} from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { start } from "./lib/app.mjs";
import { clickAt, xdotool } from "./lib/input.mjs";
import { solidPng } from "./lib/png.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, viewerState, waitForDocument, waitForNotice } from "./lib/viewer.mjs";

async function launch(t, options) {
  const app = await start(options);
  t.after(() => app.stop());
  return app;
}

function sleepSync(ms) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
}

/**
 * A long document: `count` numbered paragraphs, each a few lines tall, after `head`; `middle`
 * goes after the paragraph of half the count.
 */
function longDocument(head, count = 80, middle = "") {
  const filler = "words to read and wrap across the line ".repeat(6);
  const paragraphs = Array.from({ length: count }, (_, i) => `Para ${i + 1}. ${filler}`);
  if (middle) paragraphs.splice(count / 2, 0, middle);
  return [head, ...paragraphs].join("\n\n") + "\n";
}

/** The same text at the top of the view, within a pixel (scroll offsets are fractional). */
function assertSameTop(actual, expected, message) {
  assert.equal(actual?.text, expected.text, message);
  assert.ok(Math.abs(actual.offset - expected.offset) <= 1, `${message}: offset ${actual.offset} vs ${expected.offset}`);
}

// What the reader sees at the top of the view: the paragraph there, and how far into it.
function readingTop(app) {
  return app.execute(() => {
    const view = document.getElementById("scroll").getBoundingClientRect();
    const content = document.getElementById("content").getBoundingClientRect();
    const element = document.elementFromPoint(content.left + content.width / 2, view.top + 2);
    const block = element?.closest("p, h1, h2, li");
    if (!block) return null;
    return { text: block.textContent.slice(0, 9), offset: Math.round(view.top - block.getBoundingClientRect().top) };
  });
}

/** Scrolls so that the paragraph starting with `prefix` is `offset` px above the view's top. */
async function scrollToParagraph(app, prefix, offset) {
  await app.execute((p, o) => {
    const scroll = document.getElementById("scroll");
    const block = [...document.querySelectorAll("#content p")].find((e) => e.textContent.startsWith(p));
    scroll.scrollTop += block.getBoundingClientRect().top - scroll.getBoundingClientRect().top + o;
  }, prefix, offset);
  await settle(app);
}

// Counts renderings (each replaces the content's children at once) and any showing of the
// empty notice.
function watchRenders(app) {
  return app.execute(() => {
    window.__e2eRenders = 0;
    window.__e2eNoticeShown = false;
    new MutationObserver((records) => (window.__e2eRenders += records.length)).observe(
      document.getElementById("content"), { childList: true });
    const empty = document.getElementById("empty");
    new MutationObserver(() => (window.__e2eNoticeShown ||= !empty.hidden)).observe(empty, { attributes: true });
  });
}

const renders = (app) => app.execute(() => window.__e2eRenders);

/** Waits until `marker` is shown, then long enough for a second rendering of the burst to come. */
async function waitForRender(app, marker) {
  await app.waitInPage((m) => document.getElementById("content").textContent.includes(m), marker);
  await new Promise((resolve) => setTimeout(resolve, 800));
  await settle(app);
}

// Each way an editor saves, applied to the file: the new text is `text`.
const saveStyles = [
  ["written in place", (file, text) => {
    const fd = openSync(file, "r+");
    writeSync(fd, text, 0);
    ftruncateSync(fd, Buffer.byteLength(text));
    closeSync(fd);
  }],
  ["truncated, then written in two parts", (file, text) => {
    const fd = openSync(file, "w");
    writeSync(fd, text.slice(0, 100));
    sleepSync(30);
    writeSync(fd, text.slice(100));
    closeSync(fd);
  }],
  ["written to a temporary file renamed over it", (file, text) => {
    const temporary = path.join(path.dirname(file), ".doc.md.swp");
    writeFileSync(temporary, text);
    renameSync(temporary, file);
  }],
  ["deleted, then created again", (file, text) => {
    unlinkSync(file);
    sleepSync(30);
    writeFileSync(file, text);
  }],
  ["written 20 times in one second", (file, text) => {
    for (let i = 0; i < 20; i++) {
      writeFileSync(file, i === 19 ? text : text.replace("Edit", `Draft ${i}`));
      sleepSync(50);
    }
  }],
];

describe("silent reload", () => {
  it("re-renders once per save, in every editor's style, keeping the text at the top of the view", async (t) => {
    const dir = scratchFolder({ "doc.md": longDocument("# Live") });
    const file = path.join(dir, "doc.md");
    const app = await launch(t, { args: [file] });
    await waitForDocument(app, "Para 80.");
    await scrollToParagraph(app, "Para 40.", 17);
    const top = await readingTop(app);
    assertSameTop(top, { text: "Para 40. ", offset: 17 }, "scrolled");
    await watchRenders(app);

    const inserted = [];
    for (const [style, save] of saveStyles) {
      // Each save adds a paragraph above the view: the text read must not move.
      inserted.push(`Edit ${inserted.length + 1} (${style}).`);
      const before = await renders(app);
      save(file, longDocument(["# Live", ...inserted].join("\n\n")));
      await waitForRender(app, `Edit ${inserted.length} (${style})`);
      assert.equal((await renders(app)) - before, 1, `${style}: one rendering`);
      assertSameTop(await readingTop(app), top, `${style}: the same text at the top of the view`);
    }
    assert.equal(await app.execute(() => window.__e2eNoticeShown), false, "the empty notice never showed");
    assert.equal((await viewerState(app)).saveEnabled, true);
  });

  it("shows an image's new pixels when the picture is replaced on disk", async (t) => {
    const dir = scratchFolder({ "pics.md": "# Pictures\n\n![dot](img/dot.png)\n" });
    await import("node:fs").then((fs) => fs.mkdirSync(path.join(dir, "img")));
    const picture = path.join(dir, "img", "dot.png");
    writeFileSync(picture, solidPng(20, 10, [255, 0, 0]));
    const app = await launch(t, { args: [path.join(dir, "pics.md")] });
    await waitForDocument(app, "Pictures");
    const size = () => app.execute(() => {
      const image = document.querySelector("#content img");
      return image?.complete ? [image.naturalWidth, image.naturalHeight, image.getAttribute("data-path")] : null;
    });
    assert.deepEqual(await app.waitFor(size), [20, 10, picture]);

    // Replaced the way image editors do: a new file renamed over the old one.
    writeFileSync(picture + ".new", solidPng(64, 48, [0, 0, 255]));
    renameSync(picture + ".new", picture);
    await app.waitFor(async () => (await size())?.[0] === 64, { message: "the new picture" });
    assert.deepEqual(await size(), [64, 48, picture], "the exporters still read the file's own path");
  });

  it("leaves the Save-as menu open and its focus where it was", async (t) => {
    const dir = scratchFolder({ "menu.md": "# Menu\n\nfirst text\n" });
    const file = path.join(dir, "menu.md");
    const app = await launch(t, { args: [file] });
    await waitForDocument(app, "first text");
    await app.key("ctrl+shift+s");
    const menuState = () => app.execute(() => ({
      menuShown: !document.getElementById("save-menu").hidden,
      focused: document.activeElement?.dataset.format ?? document.activeElement?.id ?? null,
    }));
    await app.waitFor(async () => (await menuState()).menuShown, { message: "the Save-as menu" });
    const before = await menuState();
    assert.deepEqual(before, { menuShown: true, focused: "txt" });
    writeFileSync(file, "# Menu\n\nsecond text\n");
    await waitForRender(app, "second text");
    assert.deepEqual(await menuState(), before);
  });

  it("keeps the last rendering when the file is deleted, and reloads when it comes back", async (t) => {
    const dir = scratchFolder({ "gone.md": "# Still here\n\nfirst text\n" });
    const file = path.join(dir, "gone.md");
    const app = await launch(t, { args: [file] });
    await waitForDocument(app, "first text");
    unlinkSync(file);
    await app.waitInPage(() => document.querySelector("body > #toast").textContent === "gone.md was removed from disk"
      && !document.querySelector("body > #toast").hidden);
    const kept = await viewerState(app);
    assert.equal(kept.contentShown, true);
    assert.match(kept.content, /first text/);

    writeFileSync(file, "# Back again\n\nsecond text\n");
    const back = await waitForDocument(app, "second text");
    assert.equal(back.noticeShown, false);
    assert.equal(back.fileName, "gone.md");
  });
});

/** Where the page's centre is on the screen, for mouse buttons that need the pointer there. */
async function pageCentre(app) {
  const offset = await app.pageOffset();
  const [width, height] = await app.execute(() => [innerWidth, innerHeight]);
  return { x: offset.x + Math.round(width / 2), y: offset.y + Math.round(height / 2) };
}

const buttons = (app) =>
  app.execute(() => ({
    back: !document.getElementById("back").disabled,
    forward: !document.getElementById("forward").disabled,
  }));

describe("back and forward", () => {
  it("moves through documents and in-document jumps by keys, mouse buttons and toolbar, restoring positions", async (t) => {
    const dir = scratchFolder({
      "a.md": longDocument("# Alpha", 40, "See [the other one](b.md)."),
      "b.md": longDocument("# Beta\n\nJump to [the middle](#middle).", 40, "## Middle"),
      "c.md": "# Gamma\n\nthird\n",
    });
    const app = await launch(t, { args: [path.join(dir, "a.md")] });
    await waitForDocument(app, "Alpha");
    assert.deepEqual(await buttons(app), { back: false, forward: false });

    // Real click on the link, read where the page stood just before it.
    await scrollToParagraph(app, "Para 17.", 5);
    const inA = await readingTop(app);
    const link = await app.screenPointOf('a[href="b.md"]'); // in view: no scrolling
    assertSameTop(await readingTop(app), inA, "the link was in view");
    await clickAt(link.x, link.y);
    await waitForDocument(app, "Beta");
    assert.deepEqual(await buttons(app), { back: true, forward: false });
    await scrollToParagraph(app, "Para 30.", 11);
    const inB = await readingTop(app);

    await app.key("alt+Left");
    await waitForDocument(app, "Alpha");
    assertSameTop(await readingTop(app), inA, "Alt+Left: back where a.md was left");
    assert.deepEqual(await buttons(app), { back: false, forward: true });

    const centre = await pageCentre(app);
    await xdotool("mousemove", "--sync", centre.x, centre.y, "click", "9");
    await waitForDocument(app, "Beta");
    assertSameTop(await readingTop(app), inB, "mouse forward: where b.md was left");

    await xdotool("mousemove", "--sync", centre.x, centre.y, "click", "8");
    await waitForDocument(app, "Alpha");
    assertSameTop(await readingTop(app), inA, "mouse back");

    await app.clickElement("#forward");
    await waitForDocument(app, "Beta");
    assertSameTop(await readingTop(app), inB, "toolbar forward");

    // An in-document jump is an entry of its own.
    const jumpLink = await app.screenPointOf('a[href="#middle"]');
    const beforeJump = await readingTop(app);
    const middleAtTop = () => app.execute(() => Math.abs(document.getElementById("middle").getBoundingClientRect().top
      - document.getElementById("scroll").getBoundingClientRect().top) < 2);
    await clickAt(jumpLink.x, jumpLink.y);
    await app.waitFor(middleAtTop, { message: "the jump to the middle" });
    await app.key("alt+Left");
    await app.waitFor(async () => (await readingTop(app))?.text === beforeJump.text, { message: "back before the jump" });
    assertSameTop(await readingTop(app), beforeJump, "back before the jump");
    await app.key("alt+Right");
    await app.waitFor(middleAtTop, { message: "forward to the jump's target" });

    // A new document after going back drops the entries ahead.
    await app.key("alt+Left");
    await app.key("alt+Left");
    await app.key("alt+Left");
    await waitForDocument(app, "Alpha");
    app.answerDialogs(path.join(dir, "c.md"));
    await app.key("ctrl+o");
    await waitForDocument(app, "third");
    assert.deepEqual(await buttons(app), { back: true, forward: false });

    // An entry whose file fails shows the failure text and stays.
    unlinkSync(path.join(dir, "a.md"));
    await app.clickElement("#back");
    await waitForNotice(app, "Could not open file: No such file or directory (os error 2)");
    assert.deepEqual(await buttons(app), { back: false, forward: true });
    await app.key("alt+Right");
    await waitForDocument(app, "third");
  });
});

describe("reading position", () => {
  // WebDriver keeps local storage in an ephemeral store, so a reload of the page stands in
  // for a restart; the document comes back through a second launch, as from a file manager.
  it("reopens a document where it was left, after a restart; recent files list it", async (t) => {
    const dir = scratchFolder({
      "kept.md": longDocument("# Kept", 60),
      "index.md": "# Index\n\n[Kept, at its heading](kept.md#kept)\n",
    });
    const file = path.join(dir, "kept.md");
    const app = await launch(t, { args: [file] });
    await waitForDocument(app, "Para 60.");
    await scrollToParagraph(app, "Para 33.", 9);
    const left = await readingTop(app);

    await app.execute(() => {
      window.__e2eEarlierLoad = true;
      location.reload();
    });
    await app.waitInPage(() => !window.__e2eEarlierLoad && document.documentElement.dataset.ready === "true");
    assert.equal((await viewerState(app)).contentShown, false);
    const launched = await app.launchAgain([file]);
    assert.equal(launched.code, 0, launched.output);
    await waitForDocument(app, "Para 60.");
    await app.waitFor(async () => (await readingTop(app))?.text === left.text, { message: "the position restored" });
    assertSameTop(await readingTop(app), left, "after the restart");

    // Through a link with a fragment the document opens at its top, not where it was left.
    app.answerDialogs(path.join(dir, "index.md"));
    await app.key("ctrl+o");
    await waitForDocument(app, "Index");
    await app.clickElement('a[href="kept.md#kept"]');
    await waitForDocument(app, "Para 60.");
    assert.equal(await app.execute(() => document.getElementById("scroll").scrollTop), 0);

    const recent = path.join(app.profile.env.XDG_DATA_HOME, "recently-used.xbel");
    await app.waitFor(() => existsSync(recent) && readFileSync(recent, "utf8").includes(pathToFileURL(file).href), {
      message: "the document in the desktop's recent files",
    });
  });
});
